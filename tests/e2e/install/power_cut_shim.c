/* A power cut at a chosen file step of the simulated PC, for tests: preloaded into the launcher
 * and every program it starts (LD_PRELOAD), it counts the steps that change the machine's drives
 * (a file created or truncated, a write, a flush, a rename, a delete) in the counter file
 * VELDRIX_CUT_COUNTER, and at step VELDRIX_CUT_AT kills the whole PC at once, before the step is
 * done. Paths count only inside VELDRIX_CUT_ROOT (the machine folder). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* const GROUP_VARIABLE = "VELDRIX_CUT_GROUP";

/* The launcher (the first process) leads a process group of its own: the cut kills that group. */
__attribute__((constructor)) static void lead_the_pc(void) {
    if (getenv("VELDRIX_CUT_AT") == NULL || getenv(GROUP_VARIABLE) != NULL) return;
    setpgid(0, 0);
    char group[32];
    snprintf(group, sizeof group, "%d", (int)getpid());
    setenv(GROUP_VARIABLE, group, 1);
}

static int under_root(const char* path) {
    const char* root = getenv("VELDRIX_CUT_ROOT");
    if (root == NULL || path == NULL) return 0;
    char full[PATH_MAX];
    if (path[0] != '/') {
        if (getcwd(full, sizeof full) == NULL) return 0;
        strncat(full, "/", sizeof full - strlen(full) - 1);
        strncat(full, path, sizeof full - strlen(full) - 1);
        path = full;
    }
    size_t size = strlen(root);
    return strncmp(path, root, size) == 0 && (path[size] == '/' || path[size] == 0);
}

static int fd_under_root(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t size = readlink(link, path, sizeof path - 1);
    if (size <= 0) return 0;
    path[size] = 0;
    return under_root(path);
}

static int counting; /* inside step(): its own file work is no step */

/* One more step: the PC dies here when it is the chosen one. */
static void step(void) {
    if (counting) return;
    counting = 1;
    const char* at = getenv("VELDRIX_CUT_AT");
    const char* counter = getenv("VELDRIX_CUT_COUNTER");
    if (at == NULL || counter == NULL) {
        counting = 0;
        return;
    }
    int (*real_open)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    int fd = real_open(counter, O_RDWR | O_CREAT, 0644);
    if (fd < 0) {
        counting = 0;
        return;
    }
    flock(fd, LOCK_EX);
    char text[32] = {0};
    ssize_t got = pread(fd, text, sizeof text - 1, 0);
    long count = got > 0 ? atol(text) : 0;
    count += 1;
    int length = snprintf(text, sizeof text, "%ld\n", count);
    if (ftruncate(fd, 0) == 0 && pwrite(fd, text, (size_t)length, 0) == length) fsync(fd);
    flock(fd, LOCK_UN);
    close(fd);
    if (count == atol(at)) {
        const char* group = getenv(GROUP_VARIABLE);
        kill(group != NULL ? -atoi(group) : 0, SIGKILL);
        _exit(137);
    }
    counting = 0;
}

static int changes(int flags) {
    return (flags & (O_CREAT | O_TRUNC)) != 0;
}

int open(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (real == NULL) real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(arguments, int) : 0;
    va_end(arguments);
    if (changes(flags) && under_root(path)) step();
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (real == NULL) real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open64");
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(arguments, int) : 0;
    va_end(arguments);
    if (changes(flags) && under_root(path)) step();
    return real(path, flags, mode);
}

ssize_t write(int fd, const void* bytes, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (real == NULL) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (count > 0 && fd > 2 && fd_under_root(fd)) step();
    return real(fd, bytes, count);
}

int fsync(int fd) {
    static int (*real)(int);
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (fd_under_root(fd)) step();
    return real(fd);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (real == NULL) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    if (under_root(from)) step();
    return real(from, to);
}

int unlink(const char* path) {
    static int (*real)(const char*);
    if (real == NULL) real = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    if (under_root(path)) step();
    return real(path);
}

int remove(const char* path) {
    static int (*real)(const char*);
    if (real == NULL) real = (int (*)(const char*))dlsym(RTLD_NEXT, "remove");
    if (under_root(path)) step();
    return real(path);
}

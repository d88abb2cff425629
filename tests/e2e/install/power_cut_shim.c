/* A power cut at a chosen file step of the simulated PC, for tests: preloaded into the launcher
 * and every program it starts (LD_PRELOAD), it counts the steps that change the machine's drives
 * (a file created or truncated, a write, a flush, a rename, a delete) in the counter file
 * VELDRIX_CUT_COUNTER, and at step VELDRIX_CUT_AT kills the whole PC at once, before the step is
 * done. Paths count only inside VELDRIX_CUT_ROOT (the machine folder).
 *
 * With VELDRIX_CUT_CACHE=write-behind the PC has a disk cache that writes behind, as SMARTDRV's:
 * the cut also loses every write not committed. The folder VELDRIX_CUT_COUNTER-cache holds the
 * journal of the files written since their last commit (fsync of the file) or the last flush of
 * the disks (syncfs, the PC's disks_flush), each with a copy of its bytes as last committed; at
 * the cut each of them gets those bytes back (none for a file made since). Names (files made,
 * renamed, deleted) are kept: only data is lost. The journal follows renames and deletes; COPY's
 * files, written through the C library (fopen), are journalled at their open. The end of the
 * session (the launcher's) is a cut too: the PC is switched off. */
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

/* ---- The write-behind cache */

static int write_behind(void) {
    const char* cache = getenv("VELDRIX_CUT_CACHE");
    return cache != NULL && strcmp(cache, "write-behind") == 0 && getenv("VELDRIX_CUT_COUNTER");
}

static int (*real_open_of(void))(const char*, int, ...) {
    return (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
}

/* The cache's folder and its journal: one line "path\tcopy" per file written since its commit,
 * copy "-" for a file that had no bytes then. */
static void cache_path(char* out, size_t size, const char* leaf) {
    snprintf(out, size, "%s-cache%s%s", getenv("VELDRIX_CUT_COUNTER"), leaf[0] ? "/" : "", leaf);
}

/* An absolute path with its directory's links resolved, as /proc/self/fd gives it. */
static int canonical(const char* path, char* out) {
    if (realpath(path, out) != NULL) return 1;
    char directory[PATH_MAX];
    snprintf(directory, sizeof directory, "%s", path);
    char* slash = strrchr(directory, '/');
    const char* leaf = path;
    char resolved[PATH_MAX];
    if (slash == NULL) {
        if (getcwd(resolved, sizeof resolved) == NULL) return 0;
    } else {
        leaf = path + (slash - directory) + 1;
        *slash = 0;
        if (realpath(slash == directory ? "/" : directory, resolved) == NULL) return 0;
    }
    return snprintf(out, PATH_MAX, "%s/%s", resolved, leaf) < PATH_MAX;
}

static int fd_path(int fd, char* out) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t size = readlink(link, out, PATH_MAX - 1);
    if (size <= 0) return 0;
    out[size] = 0;
    return 1;
}

/* A file on one of the PC's drives (ROOT/C/...), not the machine's own files beside them. */
static int on_a_drive(const char* path) {
    char root[PATH_MAX];
    if (!canonical(getenv("VELDRIX_CUT_ROOT"), root)) return 0;
    size_t size = strlen(root);
    return strncmp(path, root, size) == 0 && path[size] == '/' && path[size + 1] >= 'A' &&
           path[size + 1] <= 'Z' && path[size + 2] == '/';
}

#define JOURNAL_BYTES (64 * 1024)

static char journal[JOURNAL_BYTES];

/* Reads the journal under its lock; gives the locked descriptor (closed by journal_done). */
static int journal_open(void) {
    char folder[PATH_MAX], file[PATH_MAX];
    cache_path(folder, sizeof folder, "");
    cache_path(file, sizeof file, "journal");
    mkdir(folder, 0755);
    int fd = real_open_of()(file, O_RDWR | O_CREAT, 0644);
    if (fd < 0) return -1;
    flock(fd, LOCK_EX);
    ssize_t got = pread(fd, journal, sizeof journal - 1, 0);
    journal[got > 0 ? got : 0] = 0;
    return fd;
}

static void journal_done(int fd, int changed) {
    if (changed) {
        size_t size = strlen(journal);
        if (ftruncate(fd, 0) != 0 || pwrite(fd, journal, size, 0) != (ssize_t)size) {
            fprintf(stderr, "power cut shim: cannot write the cache's journal\n");
        }
    }
    flock(fd, LOCK_UN);
    close(fd);
}

/* The journal's line of `path`, or NULL. */
static char* journal_line(const char* path) {
    size_t size = strlen(path);
    for (char* line = journal; *line; line = strchr(line, '\n') + 1) {
        if (strncmp(line, path, size) == 0 && line[size] == '\t') return line;
        if (strchr(line, '\n') == NULL) break;
    }
    return NULL;
}

static void drop_line(char* line, int keep_copy) {
    char* end = strchr(line, '\n');
    char* tab = strchr(line, '\t');
    if (!keep_copy && tab != NULL && tab[1] != '-') {
        *end = 0;
        int (*real_unlink)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
        real_unlink(tab + 1);
    }
    memmove(line, end + 1, strlen(end + 1) + 1);
}

/* A file about to be written: its bytes as they are now are its committed ones, kept the first
 * time. */
static void cache_wrote(const char* path) {
    if (!on_a_drive(path)) return;
    int fd = journal_open();
    if (fd < 0) return;
    if (journal_line(path) != NULL) {
        journal_done(fd, 0);
        return;
    }
    char copy[PATH_MAX] = "-";
    int from = real_open_of()(path, O_RDONLY);
    if (from >= 0) {
        char bytes[65536];
        ssize_t got = read(from, bytes, sizeof bytes);
        if (got > 0) {
            static unsigned serial;
            char leaf[64];
            snprintf(leaf, sizeof leaf, "%d-%u", (int)getpid(), ++serial);
            cache_path(copy, sizeof copy, leaf);
            int to = real_open_of()(copy, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            off_t at = 0;
            while (to >= 0 && got > 0 && pwrite(to, bytes, (size_t)got, at) == got) {
                at += got;
                got = read(from, bytes, sizeof bytes);
            }
            if (to >= 0) close(to);
        }
        close(from);
    }
    size_t used = strlen(journal);
    snprintf(journal + used, sizeof journal - used, "%s\t%s\n", path, copy);
    journal_done(fd, 1);
}

/* Committed, or deleted: the journal forgets the file. */
static void cache_committed(const char* path) {
    int fd = journal_open();
    if (fd < 0) return;
    char* line = journal_line(path);
    if (line != NULL) drop_line(line, 0);
    journal_done(fd, line != NULL);
}

static void cache_renamed(const char* from, const char* to) {
    int fd = journal_open();
    if (fd < 0) return;
    char* line = journal_line(from);
    if (line != NULL) {
        char copy[PATH_MAX];
        snprintf(copy, sizeof copy, "%s", strchr(line, '\t') + 1);
        *strchr(copy, '\n') = 0;
        drop_line(line, 1);
        size_t used = strlen(journal);
        snprintf(journal + used, sizeof journal - used, "%s\t%s\n", to, copy);
    }
    journal_done(fd, line != NULL);
}

static void cache_flushed(void) {
    int fd = journal_open();
    if (fd < 0) return;
    while (journal[0]) drop_line(journal, 0);
    journal_done(fd, 1);
}

/* The cut: every file of the journal gets its committed bytes back. */
static void cache_lost(void) {
    int fd = journal_open();
    if (fd < 0) return;
    for (char* line = journal; *line; line = strchr(line, '\n') + 1) {
        char* tab = strchr(line, '\t');
        char* end = strchr(line, '\n');
        if (tab == NULL || end == NULL) break;
        *tab = 0;
        *end = 0;
        struct stat info;
        if (stat(line, &info) == 0 && S_ISREG(info.st_mode)) {
            int to = real_open_of()(line, O_WRONLY | O_TRUNC);
            int from = tab[1] == '-' ? -1 : real_open_of()(tab + 1, O_RDONLY);
            char bytes[65536];
            ssize_t got = 0;
            off_t at = 0;
            while (to >= 0 && from >= 0 && (got = read(from, bytes, sizeof bytes)) > 0 &&
                   pwrite(to, bytes, (size_t)got, at) == got) {
                at += got;
            }
            if (from >= 0) close(from);
            if (to >= 0) close(to);
        }
        *tab = '\t';
        *end = '\n';
    }
    while (journal[0]) drop_line(journal, 0);
    journal_done(fd, 1);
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
        if (write_behind()) cache_lost();
        const char* group = getenv(GROUP_VARIABLE);
        kill(group != NULL ? -atoi(group) : 0, SIGKILL);
        _exit(137);
    }
    counting = 0;
}

/* A file opened to be made or emptied. */
static void cache_opened(const char* path) {
    char full[PATH_MAX];
    if (write_behind() && canonical(path, full)) cache_wrote(full);
}


/* The power goes off when the PC's session ends (the launcher, which leads the group, ends): under
 * the write-behind cache what was not committed by then is lost too. */
__attribute__((destructor)) static void power_off(void) {
    const char* group = getenv(GROUP_VARIABLE);
    if (group != NULL && atoi(group) == (int)getpid() && write_behind()) cache_lost();
}

static int changes(int flags) {
    return (flags & (O_CREAT | O_TRUNC)) != 0;
}

/* The PC's speaker log (VELDRIX_PC_SPEAKER_LOG): a program opens it at its first tone change and
 * keeps it. Each line counts as two steps, an open of the log and its write, whether the program
 * opened the log for the line or kept it from an earlier one, so that a sweep's steps do not
 * depend on how long a program keeps it open. */
static int speaker_log_fd = -1;
static int speaker_log_fresh; /* opened, with no line written since */

static void opened(const char* path, int fd) {
    const char* log = getenv("VELDRIX_PC_SPEAKER_LOG");
    if (fd < 0 || log == NULL || strcmp(path, log) != 0) return;
    speaker_log_fd = fd;
    speaker_log_fresh = 1;
}

static void speaker_log_line(int fd) {
    if (fd != speaker_log_fd) return;
    if (!speaker_log_fresh) step(); /* the open the line stands for */
    speaker_log_fresh = 0;
}

int open(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (real == NULL) real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(arguments, int) : 0;
    va_end(arguments);
    if (changes(flags) && under_root(path)) {
        step();
        cache_opened(path);
    }
    int fd = real(path, flags, mode);
    opened(path, fd);
    return fd;
}

int open64(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (real == NULL) real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open64");
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(arguments, int) : 0;
    va_end(arguments);
    if (changes(flags) && under_root(path)) {
        step();
        cache_opened(path);
    }
    int fd = real(path, flags, mode);
    opened(path, fd);
    return fd;
}

ssize_t write(int fd, const void* bytes, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (real == NULL) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (count > 0 && fd > 2 && fd_under_root(fd)) {
        speaker_log_line(fd);
        step();
        char path[PATH_MAX];
        if (write_behind() && fd_path(fd, path)) cache_wrote(path);
    }
    return real(fd, bytes, count);
}

int close(int fd) {
    static int (*real)(int);
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fd == speaker_log_fd) speaker_log_fd = -1;
    return real(fd);
}

int fsync(int fd) {
    static int (*real)(int);
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (fd_under_root(fd)) {
        step();
        char path[PATH_MAX];
        if (write_behind() && fd_path(fd, path)) cache_committed(path);
    }
    return real(fd);
}

/* The PC's disks_flush: syncfs of the machine folder. The host's own flush is left out under the
 * shim (a sweep never needs it). */
int syncfs(int fd) {
    char path[PATH_MAX];
    if (fd_path(fd, path) && under_root(path)) {
        step();
        if (write_behind()) cache_flushed();
    }
    return 0;
}

/* COPY writes through the C library, whose own calls of open and write pass by this shim: its
 * file is journalled at its open, and no step is counted. */
FILE* fopen(const char* path, const char* mode) {
    static FILE* (*real)(const char*, const char*);
    if (real == NULL) real = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
    if (strpbrk(mode, "wa+") != NULL && under_root(path)) cache_opened(path);
    return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    static FILE* (*real)(const char*, const char*);
    if (real == NULL) real = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen64");
    if (strpbrk(mode, "wa+") != NULL && under_root(path)) cache_opened(path);
    return real(path, mode);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (real == NULL) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    if (!under_root(from)) return real(from, to);
    step();
    char old_path[PATH_MAX], new_path[PATH_MAX];
    int known = write_behind() && canonical(from, old_path) && canonical(to, new_path);
    int result = real(from, to);
    if (result == 0 && known) cache_renamed(old_path, new_path);
    return result;
}

int unlink(const char* path) {
    static int (*real)(const char*);
    if (real == NULL) real = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    if (!under_root(path)) return real(path);
    step();
    char full[PATH_MAX];
    int known = write_behind() && canonical(path, full);
    int result = real(path);
    if (result == 0 && known) cache_committed(full); /* a deleted file leaves the journal */
    return result;
}

int remove(const char* path) {
    static int (*real)(const char*);
    if (real == NULL) real = (int (*)(const char*))dlsym(RTLD_NEXT, "remove");
    if (!under_root(path)) return real(path);
    step();
    char full[PATH_MAX];
    int known = write_behind() && canonical(path, full);
    int result = real(path);
    if (result == 0 && known) cache_committed(full); /* a deleted file leaves the journal */
    return result;
}

// DOS services of the simulated PC: drives, environment, standard output and EXEC.
//
// A program of the PC is a host executable stored under its DOS name. EXEC forks and executes
// it with argv = { DOS path, command tail } and a host environment that names the machine folder
// (VELDRIX_PC_MACHINE), carries the DOS environment (VELDRIX_PC_DOS_ENV, hex of the NAME=VALUE
// block) and, for redirected output, the host descriptor that DOS standard output goes to
// (VELDRIX_PC_STDOUT_FD). The exit code comes back as the host exit status.
#include "platform/pc/backend/dos_services.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/pc/backend/exec.h"
#include "platform/pc/machine/machine.h"
#include "platform/pc/machine/video.h"
#include "platform/platform.h"

extern char** environ;

namespace pc {

namespace {

constexpr int REDIRECT_HOST_FD = 3;

// DOS error codes of EXEC beyond those of the file system.
constexpr uint16_t ERROR_INVALID_FORMAT = 11;

// Whether the file is a program of the PC: a host ELF executable. Anything else (a batch file, a
// text, a host script that some DOS file might happen to look like) is no program and is never
// handed to the host to run.
bool pc_program(const std::string& host_path) {
    int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    ssize_t count = read(fd, magic, sizeof magic);
    close(fd);
    constexpr char ELF_MAGIC[4] = {0x7F, 'E', 'L', 'F'};
    return count == 4 && std::memcmp(magic, ELF_MAGIC, sizeof ELF_MAGIC) == 0;
}

std::string upper(std::string_view text) {
    return dosfs::upper_case(text);
}

void write_all(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count <= 0) return;
        written += static_cast<size_t>(count);
    }
}

}  // namespace

dosfs::FileSystem& file_system() {
    return *machine().file_system;
}

std::string env_get(std::string_view name) {
    std::string wanted = upper(name);
    for (const auto& [key, value] : machine().environment) {
        if (key == wanted) return value;
    }
    return "";
}

void env_set(std::string_view name, std::string_view value) {
    std::string key = upper(name);
    auto& env = machine().environment;
    for (auto entry = env.begin(); entry != env.end(); ++entry) {
        if (entry->first == key) {
            if (value.empty()) {
                env.erase(entry);
            } else {
                entry->second = std::string(value);
            }
            return;
        }
    }
    if (!value.empty()) env.emplace_back(key, std::string(value));
}

std::vector<std::pair<std::string, std::string>> env_all() {
    return machine().environment;
}

void console_write(std::string_view bytes) {
    Machine& pc = machine();
    check_break();
    if (pc.redirect_fd >= 0) {
        write_all(pc.redirect_fd, bytes);
        return;
    }
    for (char byte : bytes) {
        if (byte == '\a') {
            // The BIOS beep: 896 Hz for half a second.
            render_screen(true);
            speaker_on(896);
            wait_ms(500);
            speaker_off();
            continue;
        }
        teletype_byte(*pc.image, static_cast<uint8_t>(byte), pc.attr);
    }
    pump_input(false);
    render_screen(false);
}

uint16_t start_program(std::string_view dos_program_path, std::string_view tail, int& exit_code,
                       const OutputRedirect* output) {
    exit_code = 0;
    Machine& pc = machine();
    std::string host_path;
    if (dos_program_path.empty()) return dosfs::file_not_found;
    uint16_t error = file_system().find_file(dos_program_path, host_path);
    if (error != dosfs::ok) return error;
    if (!pc_program(host_path)) return ERROR_INVALID_FORMAT;
    struct stat info {};
    if (stat(host_path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) == 0) {
        chmod(host_path.c_str(), info.st_mode | S_IXUSR | S_IXGRP | S_IXOTH);  // after a DOS COPY
    }
    std::string program(dos_program_path);
    std::string arguments(tail.substr(0, 126));
    std::string environment =
        std::string(DOS_ENVIRONMENT_VARIABLE) + "=" + encode_environment(pc.environment);
    std::string machine_entry = std::string(MACHINE_VARIABLE) + "=" + pc.machine_dir;
    std::string redirect_entry =
        std::string(REDIRECT_VARIABLE) + "=" + std::to_string(REDIRECT_HOST_FD);
    std::vector<char*> host_env;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "VELDRIX_PC_MACHINE=", 19) == 0 ||
            std::strncmp(*entry, "VELDRIX_PC_DOS_ENV=", 19) == 0 ||
            std::strncmp(*entry, "VELDRIX_PC_STDOUT_FD=", 21) == 0) {
            continue;
        }
        host_env.push_back(*entry);
    }
    host_env.push_back(machine_entry.data());
    host_env.push_back(environment.data());
    int redirect_fd = pc.redirect_fd;
    if (output != nullptr) {
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (output->append ? O_APPEND : O_TRUNC);
        redirect_fd = open(output->host_path.c_str(), flags, 0644);
        if (redirect_fd < 0) return dosfs::access_denied;
    }
    if (redirect_fd >= 0) host_env.push_back(redirect_entry.data());
    host_env.push_back(nullptr);
    char* argv[] = {program.data(), arguments.data(), nullptr};

    render_screen(true);
    // A pipe closed on exec tells the parent whether the program started.
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0) return 8;  // not enough memory
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(started[0]);
        close(started[1]);
        if (output != nullptr) close(redirect_fd);
        return 8;
    }
    if (child == 0) {
        close(started[0]);
        if (redirect_fd >= 0 && dup2(redirect_fd, REDIRECT_HOST_FD) < 0) _exit(127);
        execve(host_path.c_str(), argv, host_env.data());
        int failure = errno;
        ssize_t sent = write(started[1], &failure, sizeof failure);
        (void)sent;
        _exit(127);
    }
    close(started[1]);
    if (output != nullptr) close(redirect_fd);
    int failure = 0;
    ssize_t got = 0;
    do {
        got = read(started[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(started[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == sizeof failure) return failure == ENOMEM ? 8 : ERROR_INVALID_FORMAT;
    if (WIFEXITED(status)) {
        exit_code = WEXITSTATUS(status);
    } else {
        exit_code = 255;  // the program crashed: DOS would hang; the PC goes on
    }
    return 0;
}

uint16_t exec_program(std::string_view dos_program_path, std::string_view tail, int& exit_code,
                      const OutputRedirect* output) {
    uint16_t error = start_program(dos_program_path, tail, exit_code, output);
    // The chain of programs comes down at once when the machine restarts or powers off.
    if (machine_halting()) halt_machine(EndReason::none);
    return error;
}

bool machine_halting() {
    return machine().image->host.halting != 0;
}

}  // namespace pc

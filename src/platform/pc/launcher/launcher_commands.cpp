// Power-on, the first program of the PC, power-off; and the screen as text.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/pc/backend/exec.h"
#include "platform/pc/dosfs/dosfs.h"
#include "platform/pc/launcher/config_sys.h"
#include "platform/pc/launcher/launcher.h"
#include "platform/pc/launcher/speaker_sound.h"
#include "platform/pc/machine/machine.h"
#include "platform/pc/terminal/terminal.h"

namespace launcher {

namespace {

const char* const command_interpreter = "C:\\COMMAND.COM";
const char* const config_paths[] = {"C:\\FDCONFIG.SYS", "C:\\CONFIG.SYS"};

bool is_directory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The whole file in one buffer of its size (read at every power-on, so no stream that grows its
// buffer by doubling); a file that grows meanwhile is read to its end.
bool read_whole_file(const std::string& path, std::string& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        close(fd);
        return false;
    }
    std::string content(static_cast<size_t>(info.st_size > 0 ? info.st_size : 0) + 1, '\0');
    size_t got = 0;
    for (;;) {
        if (got == content.size()) content.resize(content.size() * 2);
        ssize_t count = read(fd, content.data() + got, content.size() - got);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            close(fd);
            return false;
        }
        if (count == 0) break;
        got += static_cast<size_t>(count);
    }
    close(fd);
    content.resize(got);
    bytes = std::move(content);
    return true;
}

// Whether both files can be read and hold the same bytes: the sizes first, then piece by piece
// (the command interpreter is compared at every power-on and is megabytes in a debug build).
bool same_contents(const std::string& path_a, const std::string& path_b) {
    int a = open(path_a.c_str(), O_RDONLY | O_CLOEXEC);
    int b = a < 0 ? -1 : open(path_b.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info_a {
    }, info_b{};
    bool same = b >= 0 && fstat(a, &info_a) == 0 && fstat(b, &info_b) == 0 &&
                S_ISREG(info_a.st_mode) && S_ISREG(info_b.st_mode) &&
                info_a.st_size == info_b.st_size;
    static char piece_a[65536], piece_b[sizeof piece_a];
    while (same) {
        ssize_t got_a = read(a, piece_a, sizeof piece_a);
        if (got_a < 0 && errno == EINTR) continue;
        if (got_a <= 0) {
            same = got_a == 0 && read(b, piece_b, 1) == 0;  // both at their end
            break;
        }
        size_t got_b = 0;
        while (same && got_b < static_cast<size_t>(got_a)) {
            ssize_t count = read(b, piece_b + got_b, static_cast<size_t>(got_a) - got_b);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0)
                same = false;
            else
                got_b += static_cast<size_t>(count);
        }
        same = same && std::memcmp(piece_a, piece_b, static_cast<size_t>(got_a)) == 0;
    }
    if (a >= 0) close(a);
    if (b >= 0) close(b);
    return same;
}

// Writes every byte to a new file and makes it durable; false (with errno's reason in `why`) on
// any short write, failed flush or failed close.
bool write_durably(const std::string& path, const std::string& bytes, std::string& why) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            why = count < 0 ? std::strerror(errno) : "nothing written";
            close(fd);
            return false;
        }
        written += static_cast<size_t>(count);
    }
    if (fsync(fd) != 0) {
        why = std::strerror(errno);
        close(fd);
        return false;
    }
    if (close(fd) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

// The PC's command interpreter comes with the launcher and is put on drive C: at power-on, when
// the copy there differs. The new copy is written beside it, flushed, and only then takes its
// name, so a full disk or any other failure leaves the old C:\COMMAND.COM as it was.
void install_command_interpreter(const Options& options) {
    const std::string rom_path = options.rom_dir + "/COMMAND.COM";
    const std::string target = options.machine_dir + "/C/COMMAND.COM";
    if (same_contents(rom_path, target)) return;
    std::string rom;
    if (!read_whole_file(rom_path, rom)) return;
    const std::string temporary = target + ".new";  // no DOS name: the PC never sees it
    std::string why;
    bool placed = write_durably(temporary, rom, why);
    if (placed && std::rename(temporary.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        placed = false;
    }
    if (!placed) {
        unlink(temporary.c_str());
        std::fprintf(stderr,
                     "veldrix-pc: cannot put the new command interpreter on C: (%s); "
                     "C:\\COMMAND.COM stays as it was\n",
                     why.c_str());
        return;
    }
    // The rename itself made durable: the directory entry is flushed too.
    int directory = open((options.machine_dir + "/C").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
}

int64_t local_seconds_now() {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return static_cast<int64_t>(timegm(&local));
}

// Everything that boot and run share: the machine folder checked, the image mapped, the terminal
// taken over. Gives nullptr (after a message) when the PC cannot start.
pc::Image* prepare(const Options& options, int& status, pc::ClockSetting& clock) {
    if (!is_directory(options.machine_dir + "/C")) {
        std::fprintf(stderr,
                     "veldrix-pc: %s is no machine folder: it needs a folder C for drive C:\n",
                     options.machine_dir.c_str());
        status = STATUS_NO_MACHINE;
        return nullptr;
    }
    if (!pc::parse_clock_setting(std::getenv("VELDRIX_PC_CLOCK"), local_seconds_now(), clock)) {
        std::fprintf(stderr,
                     "veldrix-pc: VELDRIX_PC_CLOCK must be \"virtual\" or "
                     "\"virtual@YYYY-MM-DDTHH:MM:SS\"\n");
        status = STATUS_USAGE;
        return nullptr;
    }
    int columns = 0, rows = 0;
    if (!pc::terminal_large_enough(columns, rows)) {
        std::fprintf(stderr,
                     "veldrix-pc: this terminal has %d columns and %d rows; the PC's screen needs "
                     "80 x 25. Please enlarge the window and start again.\n",
                     columns, rows);
        status = STATUS_NO_TERMINAL;
        return nullptr;
    }
    pc::Image* image = pc::map_image(options.machine_dir, true);
    if (image == nullptr) {
        std::fprintf(stderr, "veldrix-pc: cannot keep the PC's memory in %s\n",
                     options.machine_dir.c_str());
        status = STATUS_NO_MACHINE;
        return nullptr;
    }
    install_command_interpreter(options);
    pc::power_on(*image, clock);
    pc::attach_machine(options.machine_dir, image);
    pc::terminal_enter(*image);
    if (!clock.virtual_clock) launcher::speaker_sound_start(*image);
    return image;
}

// A warm restart keeps the clock running and the warm-start flag; everything else starts afresh,
// the BIOS intra-applications area 0040h:00F0h-00FFh cleared as a BIOS start-up clears it.
void restart(pc::Image& image, const pc::ClockSetting& clock) {
    pc::HostArea kept = image.host;
    uint16_t warm_flag = pc::read_word(pc::bios_data(image) + pc::bda::warm_start_flag);
    pc::power_on(image, clock);
    image.host.virtual_elapsed_ms = kept.virtual_elapsed_ms;
    image.host.power_on_monotonic_ns = kept.power_on_monotonic_ns;
    image.host.speaker_hz = kept.speaker_hz;
    image.host.shadow.active = kept.shadow.active;
    pc::write_word(pc::bios_data(image) + pc::bda::warm_start_flag, warm_flag);
}

// The environment DOS starts the first program with.
void reset_environment() {
    pc::Machine& machine = pc::machine();
    machine.environment.clear();
    machine.environment.emplace_back("COMSPEC", command_interpreter);
}

// The configuration file DOS reads: C:\FDCONFIG.SYS when it exists, else C:\CONFIG.SYS; "" when
// there is none.
std::string read_config_file() {
    std::string host_path, config_sys;
    for (const char* path : config_paths) {
        if (pc::file_system().find_file(path, host_path) != dosfs::ok) continue;
        if (!read_whole_file(host_path, config_sys)) config_sys.clear();
        return config_sys;
    }
    return config_sys;
}

// DOS's start-up before the command interpreter: each INSTALL= line of the configuration file
// starts its program with the line's tail and an empty environment (there is no COMSPEC yet). A
// program that cannot start is named on the screen, and the start-up goes on; a warm restart or
// the end of the keyboard input ends it.
void run_install_lines(pc::Image& image, const std::string& config_sys) {
    for (const InstallLine& line : install_lines(config_sys)) {
        pc::machine().environment.clear();
        int exit_code = 0;
        if (pc::start_program(line.program, line.tail, exit_code) != 0) {
            pc::console_write("Bad or missing " + line.program + "\r\n");
        }
        if (image.host.end_reason != pc::EndReason::none) return;
    }
}

void power_off(pc::Image& image) {
    pc::speaker_set(0);
    speaker_sound_stop();
    pc::render_screen(true);
    pc::terminal_leave();
    image.host.shadow.active = 0;
}

std::string to_cp437(const std::string& utf8) {
    std::string cp437;
    return dosfs::utf8_to_cp437(utf8, cp437) ? cp437 : utf8;
}

// Without the command interpreter, the line's first word is the program, looked up as DOS does
// (as given, then .COM, then .EXE), and the rest its tail.
uint16_t run_directly(const std::string& line, int& exit_code) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return 0;
    size_t end = line.find(' ', start);
    std::string program = line.substr(start, end == std::string::npos ? end : end - start);
    std::string tail = end == std::string::npos ? "" : line.substr(end);
    std::string host;
    uint16_t error = dosfs::file_not_found;
    for (const char* extension : {"", ".COM", ".EXE"}) {
        std::string candidate = program + extension;
        if (pc::file_system().find_file(candidate, host) == dosfs::ok) {
            return pc::start_program(candidate, tail, exit_code);
        }
    }
    return error;
}

}  // namespace

int boot(const Options& options) {
    int status = 0;
    pc::ClockSetting clock;
    pc::Image* image = prepare(options, status, clock);
    if (image == nullptr) return status;
    for (;;) {
        const std::string config_sys = read_config_file();
        run_install_lines(*image, config_sys);
        if (image->host.end_reason == pc::EndReason::none) {
            reset_environment();
            int exit_code = 0;
            uint16_t error =
                pc::start_program(command_interpreter, shell_tail(config_sys), exit_code);
            if (error != 0) {
                power_off(*image);
                std::fprintf(stderr, "veldrix-pc: no command interpreter on C: (DOS error %u)\n",
                             error);
                return STATUS_NO_MACHINE;
            }
        }
        if (image->host.end_reason != pc::EndReason::warm_restart) break;
        restart(*image, clock);
    }
    pc::EndReason reason = image->host.end_reason;
    power_off(*image);
    if (reason == pc::EndReason::end_of_input) {
        std::fputs("veldrix-pc: the keyboard input ended; the PC powered off\n", stderr);
        return STATUS_END_OF_INPUT;
    }
    return 0;
}

int run(const Options& options, const std::string& line_utf8) {
    // COMMAND /C and its line share DOS's 126 characters of command tail.
    constexpr size_t LONGEST_LINE = 126 - 4;
    if (to_cp437(line_utf8).size() > LONGEST_LINE) {
        std::fprintf(stderr, "veldrix-pc: a DOS command line holds at most %zu characters\n",
                     LONGEST_LINE);
        return STATUS_USAGE;
    }
    int status = 0;
    pc::ClockSetting clock;
    pc::Image* image = prepare(options, status, clock);
    if (image == nullptr) return status;
    reset_environment();
    std::string line = to_cp437(line_utf8);
    int exit_code = 0;
    std::string host;
    uint16_t error = pc::file_system().find_file(command_interpreter, host) == dosfs::ok
                         ? pc::start_program(command_interpreter, " /C " + line, exit_code)
                         : run_directly(line, exit_code);
    pc::EndReason reason = image->host.end_reason;
    power_off(*image);
    if (reason == pc::EndReason::end_of_input) {
        std::fputs("veldrix-pc: the keyboard input ended; the PC powered off\n", stderr);
        return STATUS_END_OF_INPUT;
    }
    if (reason == pc::EndReason::warm_restart) {
        std::fputs("veldrix-pc: the PC restarted (warm start)\n", stderr);
        return STATUS_RESTARTED;
    }
    if (error != 0) {
        std::fprintf(stderr, "veldrix-pc: the line could not start (DOS error %u)\n", error);
        return STATUS_NO_MACHINE;
    }
    return exit_code;
}

int screen(const Options& options, bool with_attributes) {
    pc::Image* image = pc::map_image(options.machine_dir, false);
    if (image == nullptr || !pc::image_is_current(*image)) {
        std::fprintf(stderr, "veldrix-pc: the PC in %s has never been switched on\n",
                     options.machine_dir.c_str());
        return STATUS_NO_MACHINE;
    }
    const uint8_t* video = pc::video_memory(*image);
    std::string out;
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (int column = 0; column < 80; ++column) {
            uint8_t character = video[(row * 80 + column) * 2];
            line += character == 0 ? ' ' : static_cast<char>(character);
        }
        out += dosfs::cp437_to_utf8(line) + "\n";
    }
    if (with_attributes) {
        static const char digits[] = "0123456789ABCDEF";
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                uint8_t attr = video[(row * 80 + column) * 2 + 1];
                out += digits[attr >> 4];
                out += digits[attr & 15];
            }
            out += "\n";
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace launcher

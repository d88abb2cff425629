#include "platform/pc/machine/machine.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pc/machine/video.h"
#include "platform/pc/terminal/renderer.h"
#include "platform/pc/terminal/terminal.h"
#include "platform/platform.h"

namespace pc {

namespace {
Machine the_machine;
bool attached = false;

void attach_from_environment() {
    const char* dir = std::getenv(MACHINE_VARIABLE);
    Image* image = dir ? map_image(dir, false) : nullptr;
    if (image == nullptr || !image_is_current(*image)) {
        std::fprintf(stderr,
                     "This is a program of the simulated PC; start it there: veldrix-pc run "
                     "NAME\n");
        std::exit(1);
    }
    attach_machine(dir, image);
    if (const char* hex = std::getenv(DOS_ENVIRONMENT_VARIABLE)) {
        the_machine.environment = decode_environment(hex);
    }
    if (const char* fd = std::getenv(REDIRECT_VARIABLE)) the_machine.redirect_fd = std::atoi(fd);
}

int hex_value(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}
}  // namespace

Machine& machine() {
    if (!attached) attach_from_environment();
    return the_machine;
}

bool machine_attached() {
    return attached;
}

void attach_machine(const std::string& machine_dir, Image* image) {
    the_machine.image = image;
    the_machine.machine_dir = machine_dir;
    // A: is the PC's floppy drive, the package disk of the demo and of the installer's PC.
    the_machine.file_system = new dosfs::FileSystem(machine_dir, image->host.drives, true);
    the_machine.terminal = image->host.shadow.active && isatty(1);
    const char* colour_term = std::getenv("COLORTERM");
    the_machine.truecolor = colour_term && (std::strcmp(colour_term, "truecolor") == 0 ||
                                            std::strcmp(colour_term, "24bit") == 0);
    attached = true;
}

void register_program() {
    Machine& pc = machine();
    ProgramSlot* slots = pc.image->host.programs;
    for (int slot = 0; slot < MAX_PROGRAMS; ++slot) {
        bool free = slots[slot].host_pid == 0 ||
                    (kill(slots[slot].host_pid, 0) != 0 && slots[slot].host_pid != getpid());
        if (free) {
            slots[slot].host_pid = getpid();
            slots[slot].segment = static_cast<uint16_t>(0x1000 + slot * 0x0800);
            slots[slot].break_pending = 0;
            pc.slot = slot;
            return;
        }
    }
}

void release_program() {
    Machine& pc = machine();
    if (pc.slot >= 0) pc.image->host.programs[pc.slot].host_pid = 0;
    pc.slot = -1;
}

ProgramSlot* own_slot() {
    Machine& pc = machine();
    return pc.slot >= 0 ? &pc.image->host.programs[pc.slot] : nullptr;
}

std::string encode_environment(const std::vector<std::pair<std::string, std::string>>& env) {
    static const char digits[] = "0123456789ABCDEF";
    std::string block;
    for (const auto& [name, value] : env) block += name + "=" + value + '\0';
    std::string hex;
    for (unsigned char byte : block) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::vector<std::pair<std::string, std::string>> decode_environment(const std::string& hex) {
    std::string block;
    for (size_t at = 0; at + 1 < hex.size(); at += 2) {
        int high = hex_value(hex[at]), low = hex_value(hex[at + 1]);
        if (high < 0 || low < 0) break;
        block += static_cast<char>(high * 16 + low);
    }
    std::vector<std::pair<std::string, std::string>> env;
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find('\0', start);
        if (end == std::string::npos) end = block.size();
        std::string entry = block.substr(start, end - start);
        size_t equals = entry.find('=');
        if (equals != std::string::npos && equals > 0) {
            env.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
        }
        start = end + 1;
    }
    return env;
}

int64_t monotonic_ns() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

namespace {

void send_all(const std::string& out) {
    size_t written = 0;
    while (written < out.size()) {
        ssize_t count = write(1, out.data() + written, out.size() - written);
        if (count <= 0) break;
        written += static_cast<size_t>(count);
    }
}

// A window made smaller than the PC's screen while the PC runs shows a message instead of a cut
// screen (once for each size); the screen comes back whole when the window is large enough.
bool window_too_small() {
    static int told_columns = 0, told_rows = 0;
    int columns = 0, rows = 0;
    if (terminal_large_enough(columns, rows)) {
        told_columns = told_rows = 0;
        return false;
    }
    if (columns == told_columns && rows == told_rows) return true;
    told_columns = columns;
    told_rows = rows;
    char message[160];
    // Short lines: the terminal does not wrap while it shows the PC.
    std::snprintf(message, sizeof message,
                  "\x1b[0m\x1b[2J\x1b[H\x1b[?25lThe PC's screen needs 80 x 25;\r\n"
                  "this window has %d x %d.\r\nPlease enlarge it.",
                  columns, rows);
    send_all(message);
    return true;
}

}  // namespace

void render_screen(bool now) {
    Machine& pc = machine();
    if (!pc.terminal || !pc.image->host.shadow.active) return;
    int64_t at = monotonic_ns();
    if (!now && at - pc.last_render_ns < 15000000) return;
    pc.last_render_ns = at;
    Image& image = *pc.image;
    // After a change of the window's size the terminal is drawn afresh, if it can show the PC.
    if (!image.host.shadow.valid && window_too_small()) return;
    CursorPosition cursor = cursor_position(image);
    ScreenState screen{video_memory(image), cursor.column, cursor.row,
                       (bios_data(image)[bda::cursor_start_line] & 0x20) == 0};
    std::string out;
    render_difference(screen, image.host.shadow, pc.truecolor, out);
    send_all(out);
}

void check_break() {
    ProgramSlot* slot = own_slot();
    if (slot == nullptr || !slot->break_pending) return;
    slot->break_pending = 0;
    Machine& pc = machine();
    // The key word that the break left in the keyboard buffer goes with the program.
    uint8_t* bios = bios_data(*pc.image);
    write_word(bios + bda::keyboard_head, bda::keyboard_first);
    write_word(bios + bda::keyboard_tail, bda::keyboard_first);
    for (char byte : {'^', 'C', '\r', '\n'}) {
        teletype_byte(*pc.image, static_cast<uint8_t>(byte), pc.attr);
    }
    end_program(255);
}

void halt_machine(EndReason reason) {
    Machine& pc = machine();
    if (reason != EndReason::none) {
        pc.image->host.end_reason = reason;
        pc.image->host.halting = 1;
    }
    render_screen(true);
    release_program();
    std::fflush(nullptr);
    _exit(0);
}

}  // namespace pc

// The DOS functions of the platform: environment, file lookup, program start, the command tail,
// the boot drive, the version and the current directory, all through INT 21h.
#include "common/text_chars.h"
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"
#include "platform/platform.h"

namespace dos {

bool as_asciiz(TextSpan text, char (&into)[PATH_BYTES]) {
    if (text.size >= PATH_BYTES) return false;
    for (int at = 0; at < text.size; ++at) {
        if (text.data[at] == 0) return false;
        into[at] = text.data[at];
    }
    into[text.size] = 0;
    return true;
}

char path_a[PATH_BYTES];
char path_b[PATH_BYTES];

}  // namespace dos

using dos::as_asciiz;
using dos::path_a;

namespace {

// Whether a plain file (not a directory or volume label) answers to `path`.
bool file_exists(TextSpan path) {
    static uint8_t find_area[64];  // DOS fills 43 bytes (2Bh) of a find's transfer area
    for (int at = 0; at < path.size; ++at) {
        if (path[at] == '*' || path[at] == '?') return false;
    }
    if (path.empty() || !as_asciiz(path, path_a)) return false;
    dos::Registers r;
    r.ax = 0x1A00;  // our own transfer area: the PSP's one holds the command tail
    r.dx = dos::offset_of(find_area);
    dos::call_dos(r);
    r = dos::Registers();
    r.ax = 0x4E00;
    r.cx = 0x07;  // read-only, hidden and system files as well
    r.dx = dos::offset_of(path_a);
    dos::call_dos(r);
    if (r.carry) return false;
    return (find_area[0x15] & 0x18) == 0;
}

}  // namespace

Text255 env_lookup(TextSpan name) {
    const uint16_t environment = dos::far_read16(dos::psp_segment(), 0x2C);
    Text255 result;
    if (environment == 0 || name.empty()) return result;
    uint16_t at = 0;
    while (at < 0x8000 && dos::far_read8(environment, at) != 0) {
        // One "NAME=value" entry.
        int matched = 0;
        while (matched < name.size &&
               upper(dos::far_read8(environment, static_cast<uint16_t>(at + matched))) ==
                   upper(name[matched]))
            ++matched;
        uint16_t next = static_cast<uint16_t>(at + matched);
        bool found = matched == name.size && dos::far_read8(environment, next) == '=';
        if (found) {
            ++next;
            for (uint8_t byte; (byte = dos::far_read8(environment, next)) != 0; ++next)
                result.push_back(static_cast<char>(byte));
            return result;
        }
        while (dos::far_read8(environment, next) != 0) ++next;
        at = static_cast<uint16_t>(next + 1);
    }
    return result;
}

Text255 locate_file(TextSpan name, TextSpan dirs) {
    if (name.empty()) return Text255();
    if (file_exists(name)) return Text255(name);
    int start = 0;
    while (start <= dirs.size) {
        int end = start;
        while (end < dirs.size && dirs[end] != ';') ++end;
        if (end > start) {
            Text255 path(TextSpan(dirs.data + start, end - start));
            uint8_t last = dirs[end - 1];
            if (last != ':' && last != '\\') path.push_back('\\');
            path.append(name);
            if (path.size() < 255 && file_exists(path)) return path;
        }
        start = end + 1;
    }
    return Text255();
}

uint16_t run_command(TextSpan program, TextSpan tail) {
    dos::check_break();
    static char command_line[128];
    struct ParameterBlock {
        uint16_t environment;
        uint16_t tail_offset, tail_segment;
        uint16_t fcb_1_offset, fcb_1_segment;
        uint16_t fcb_2_offset, fcb_2_segment;
    } __attribute__((packed));
    static ParameterBlock block;
    if (program.size > 79) program.size = 79;
    if (tail.size > 126) tail.size = 126;
    if (!as_asciiz(program, path_a)) return 2;
    // "/CC:" and "/C C:" mean the same to COMMAND.COM, but DOSBox's interpreter knows /C only as
    // a word of its own and would stay at its prompt: a blank goes after a /C that has none.
    Text255 line(tail);
    if (line.size() > 2 && line[0] == '/' && (line[1] == 'C' || line[1] == 'c') && line[2] != ' ') {
        line.assign(TextSpan(tail.data, 2));
        line.push_back(' ');
        line.append(TextSpan(tail.data + 2, tail.size - 2));
        line.truncate(126);
    }
    command_line[0] = static_cast<char>(line.size());
    for (int at = 0; at < line.size(); ++at) command_line[1 + at] = line.data()[at];
    command_line[1 + line.size()] = '\r';
    // The tail is data; the two FCBs are the PSP's own.
    const uint16_t psp = dos::psp_segment();
    block =
        ParameterBlock{0, dos::offset_of(command_line), dos::data_segment(), 0x5C, psp, 0x6C, psp};
    uint32_t result = dos_exec(path_a, &block);
    dos::restart_timer();  // a child may have put the timer back in the BIOS's mode
    return (result & 0x10000) ? static_cast<uint16_t>(result) : 0;
}

Text255 command_tail() {
    const uint16_t psp = dos::psp_segment();
    Text255 tail;
    uint8_t length = dos::far_read8(psp, 0x80);
    if (length > 127) length = 127;
    for (uint16_t at = 0; at < length; ++at)
        tail.push_back(static_cast<char>(dos::far_read8(psp, static_cast<uint16_t>(0x81 + at))));
    return tail;
}

uint8_t dos_boot_drive() {
    dos::Registers r;
    r.ax = 0x3305;
    dos::call_dos(r);
    // DOS before 4.0 does not know the call and leaves DL alone: the first hard disk then.
    const uint8_t drive = static_cast<uint8_t>(r.dx);
    return drive >= 1 && drive <= 26 ? drive : 3;
}

uint16_t dos_version() {
    dos::Registers r;
    r.ax = 0x3000;
    dos::call_dos(r);
    const uint8_t major = r.al() == 0 ? 1 : r.al();  // DOS 1 answers 0
    return static_cast<uint16_t>(major * 100 + (r.ah() % 100));
}

Text255 current_directory() {
    dos::Registers r;
    r.ax = 0x1900;
    dos::call_dos(r);
    Text255 path;
    path.push_back(static_cast<char>('A' + r.al()));
    path.push_back(':');
    path.push_back('\\');
    static char directory[64];
    r = dos::Registers();
    r.ax = 0x4700;
    r.dx = 0;  // the current drive
    r.si = dos::offset_of(directory);
    dos::call_dos(r);
    if (r.carry) directory[0] = 0;
    for (int at = 0; at < 64 && directory[at] != 0; ++at) path.push_back(directory[at]);
    return path;
}

bool set_current_directory(TextSpan path) {
    const bool has_drive = path.size >= 2 && path[1] == ':';
    dos::Registers r;
    r.ax = 0x1900;
    dos::call_dos(r);
    const uint8_t drive_before = r.al();
    if (has_drive) {
        const uint8_t drive = static_cast<uint8_t>(upper(path[0]) - 'A');
        if (drive >= 26) return false;
        r = dos::Registers();
        r.ax = 0x0E00;
        r.dx = drive;
        dos::call_dos(r);
        r = dos::Registers();
        r.ax = 0x1900;
        dos::call_dos(r);
        if (r.al() != drive) return false;
        path = TextSpan(path.data + 2, path.size - 2);
        if (path.empty()) return true;
    }
    bool changed = as_asciiz(path, path_a);
    if (changed) {
        r = dos::Registers();
        r.ax = 0x3B00;
        r.dx = dos::offset_of(path_a);
        dos::call_dos(r);
        changed = !r.carry;
    }
    if (!changed && has_drive) {
        r = dos::Registers();
        r.ax = 0x0E00;
        r.dx = drive_before;
        dos::call_dos(r);
    }
    return changed;
}

// Any old AUTOEXEC.BAT and CONFIG.SYS through the installer's rewrite of the start-up files: every
// old line comes out once, after the lock's lines (the lock's own lines of an earlier run
// replaced), the saved files hold the user's lines, and a second run changes nothing. The first
// input byte picks a power loss during a run; running again must then give what one whole run
// gives.
//
// Input: a byte (the power loss: 0 none, else after that many file operations), then the old
// AUTOEXEC.BAT, then, after a NUL byte, the old CONFIG.SYS (none without the NUL).
//
// The runs are the test machine's, its files those of memory_disk.cpp: C:'s root in memory, so
// that an input costs no host file system (the four runs of one make some hundreds of file
// operations).
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "memory_disk.h"
#include "platform/platform.h"
#include "platform/test/test_machine.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "start_files/start_model.h"

namespace {

const std::string ADDED = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n";
const std::string INSTALL_LINE = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX";
const char* const FILES[] = {
    "C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.VDX", "C:\\CONFIG.SYS", "C:\\CONFIG.VDX", "C:\\AUTOEXEC.LKN",
    "C:\\AUTOEXEC.LKO", "C:\\AUTOEXEC.LKV", "C:\\CONFIG.LKN", "C:\\CONFIG.LKO", "C:\\CONFIG.LKV"};

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "start-up file rewrite invariant broken: %s\n", what);
        std::abort();
    }
}

// The bytes after the first `count` lines, up to Ctrl-Z.
std::string after_lines(const std::string& bytes, size_t count) {
    const std::string text = bytes.substr(0, std::min(bytes.find('\x1A'), bytes.size()));
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        at = text.find_first_of("\r\n", at);
        if (at == std::string::npos) return "";
        if (text[at++] == '\r' && at < text.size() && text[at] == '\n') ++at;
    }
    return text.substr(at);
}

std::string joined(const std::vector<std::string>& lines, size_t from) {
    std::string bytes;
    for (size_t i = from; i < lines.size(); ++i) bytes += lines[i] + "\r\n";
    return bytes;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

bool is_echo_off(const std::string& line) {
    for (const char* form :
         {"ECHO OFF", "Echo Off", "echo off", "@ECHO OFF", "@Echo Off", "@echo off"}) {
        if (line == form) return true;
    }
    return false;
}

// Where a configuration line's word starts: after blanks and a menu prefix ("!" or digits and
// "?") and the blanks after it; npos for a blank line.
size_t word_start(const std::string& text) {
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return at;
    if (text[at] == '!') {
        ++at;
    } else {
        size_t digits = at;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
        if (digits > at && digits < text.size() && text[digits] == '?') at = digits + 1;
    }
    return text.find_first_not_of(" \t", at);
}

// The line's word as the FreeDOS kernel reads it (it ends at a blank or "="), without the "?"s in
// it, which ask for the line; `asked` when it held one.
std::string kernel_word(const std::string& line, bool& asked) {
    const std::string text = upper(line.substr(0, 255));
    std::string word;
    asked = false;
    for (size_t at = word_start(text);
         at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '='; ++at) {
        if (text[at] == '?') {
            asked = true;
        } else {
            word += text[at];
        }
    }
    return word;
}

// Whether /N goes at the end of the line (as far as its first 255 characters go): SWITCHES, with
// "?"s before, in or after it, then "=", "/" or nothing after blanks (SWITCHES/F too, as MS-DOS may
// read it); `needs_n` when its last switch is not /N.
bool takes_n(const std::string& line, bool& needs_n) {
    const std::string text = upper(line.substr(0, 255));
    size_t at = word_start(text);
    for (const char letter : std::string("SWITCHES")) {
        if (at != std::string::npos) at = text.find_first_not_of("?", at);
        if (at == std::string::npos || text[at] != letter) return false;
        ++at;
    }
    at = text.find_first_not_of("?", at);
    if (at != std::string::npos) at = text.find_first_not_of(" \t", at);
    if (at != std::string::npos && text[at] != '=' && text[at] != '/') return false;
    char last = 0;
    for (size_t i = at == std::string::npos ? text.size() : at; i + 1 < text.size(); ++i) {
        if (text[i] == '/') last = text[i + 1];
    }
    needs_n = last != 'N';
    return true;
}

// Whether a SWITCHES line of the user's stands for the lock's SWITCHES=/N at the head: the kernel
// reads it as SWITCHES without asking, and it takes /N. A line asked for (SWITCHES?=/F, which the
// person at the keyboard may answer No) or one that cannot take /N (SWITCHES X) does not.
bool stands_for_head_switches(const std::string& line) {
    bool asked = false, needs_n = false;
    return kernel_word(line, asked) == "SWITCHES" && !asked && takes_n(line, needs_n);
}

// The configuration file's lines as the new file holds them: a SWITCHES line asked for without
// the "?"s of its word, and /N at the end of each SWITCHES line that lacks it (lines longer than
// 255 characters go through unchanged).
std::vector<std::string> with_n(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        bool asked = false, needs_n = false;
        if (kernel_word(line, asked) == "SWITCHES" && asked) {
            const size_t from = word_start(line);
            size_t to = from;
            while (to < line.size() && to < 255 && line[to] != ' ' && line[to] != '\t' &&
                   line[to] != '=')
                ++to;
            std::string word = line.substr(from, to - from);
            word.erase(std::remove(word.begin(), word.end(), '?'), word.end());
            line = line.substr(0, from) + word + line.substr(to);
        }
        if (line.size() < 255 && takes_n(line, needs_n) && needs_n) line += " /N";
    }
    return lines;
}

bool any_switches(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), stands_for_head_switches);
}

// Whether the configuration file may hold a boot menu: a line of choices ("12?DEVICE=...") or a
// block ("[MENU]"). The rewrite takes FreeDOS's menu out and puts its SWITCHES=/N above MS-DOS 6's
// blocks (the installer's tests hold those layouts); here such a file is checked only for a second
// run and a power loss. Any "[" or digit before "?" counts: more files left out, none checked
// wrongly.
bool may_hold_menu(const std::optional<std::string>& config) {
    if (!config) return false;
    for (size_t i = 0; i < config->size(); ++i) {
        const char c = (*config)[i];
        if (c == '[' || (c == '?' && i > 0 && (*config)[i - 1] >= '0' && (*config)[i - 1] <= '9'))
            return true;
    }
    return false;
}

struct Files {
    std::optional<std::string> bytes[sizeof FILES / sizeof FILES[0]];
    bool operator==(const Files& other) const {
        for (size_t i = 0; i < sizeof FILES / sizeof FILES[0]; ++i) {
            if (bytes[i] != other.bytes[i]) return false;
        }
        return true;
    }
};

Files files_now() {
    Files files;
    for (size_t i = 0; i < sizeof FILES / sizeof FILES[0]; ++i) {
        files.bytes[i] = memory_disk::read(FILES[i]);
    }
    return files;
}

void rewrite_with_the_defaults() {
    reset_settler_state();
    g_settler.lines.target_drive.assign("C");
    g_settler.target_root.assign("C:\\");
    g_settler.lines.target_dir.assign("VDX");
    g_settler.lines.boot_drive.assign("C");
    settle_lock_lines();
    rewrite_autoexec();
    end_program(0);
}

void run_rewrite(testpc::TestMachine& pc, int power_loss_after) {
    pc.change_directory("C:\\");
    pc.power_loss_after(power_loss_after);
    pc.run(rewrite_with_the_defaults);
    pc.power_loss_after(-1);
    memory_disk::close_all();  // DOS closes what the program left open
}

void start_with(const std::string& autoexec, const std::optional<std::string>& config) {
    memory_disk::clear();
    memory_disk::write("C:\\COMMAND.COM", "");  // as on the test machine's own C:
    memory_disk::write("C:\\AUTOEXEC.BAT", autoexec);
    if (config) memory_disk::write("C:\\CONFIG.SYS", *config);
}

// The new file holds `added`, then the old lines from some point on: all of them (less an
// echo-off first line of AUTOEXEC.BAT; the saved file is then the old file, none without one),
// or those after lines an earlier run put at the head, which the saved file then holds as they
// stood (none when there are none). Gives how many old lines it left out.
size_t check_lines(const std::string& now, const std::string& added,
                   const std::vector<std::string>& old, bool autoexec,
                   const std::optional<std::string>& saved,
                   const std::optional<std::string>& old_bytes) {
    check(now.compare(0, added.size(), added) == 0, "the lock's lines are not at the head");
    std::string rest = now.substr(added.size());
    size_t first = autoexec && !old.empty() && is_echo_off(old[0]) ? 1 : 0;
    if (rest == joined(old, first)) {
        check(saved == old_bytes, "the saved file is not the old file");
        return first;
    }
    // The lock's lines of an earlier run: @ECHO OFF ... CD\ in AUTOEXEC.BAT, up to the INSTALL=
    // line of the lock in CONFIG.SYS.
    for (size_t head : autoexec ? std::vector<size_t>{4, 6} : std::vector<size_t>{1, 2}) {
        if (head > old.size() || rest != joined(old, head)) continue;
        bool shaped = autoexec
                          ? old[0] == "@ECHO OFF" && old[head - 1] == "CD\\"
                          : upper(old[head - 1]).find("VELDRIX.EXE /BOOT") != std::string::npos;
        check(shaped, "old lines left out that are not the lock's");
        std::string user_bytes = after_lines(old_bytes.value_or(""), head);
        check(saved == (user_bytes.empty() ? std::nullopt : std::optional<std::string>(user_bytes)),
              "the saved file does not hold the user's lines");
        return head;
    }
    check(false, "an old line is missing, changed or there twice");
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testpc::TestMachine* pc = [] {
        auto* machine = new testpc::TestMachine;
        std::atexit([] { delete &testpc::TestMachine::current(); });  // removes its folder
        machine->set_dos_version(622);
        return machine;
    }();
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t nul = input.find('\0');
    const std::string autoexec = input.substr(0, nul);
    std::optional<std::string> config;
    if (nul != std::string::npos) config = input.substr(nul + 1);

    // One whole run, then another over its result.
    start_with(autoexec, config);
    run_rewrite(*pc, -1);
    const Files once = files_now();
    const std::string& new_autoexec = once.bytes[0].value_or("");
    check(once.bytes[0].has_value() && once.bytes[2].has_value(), "a start-up file is missing");
    check_lines(new_autoexec, ADDED, start_model::dos_lines(autoexec), true, once.bytes[1],
                autoexec);
    if (!may_hold_menu(config)) {
        const std::string& new_config = *once.bytes[2];
        bool switches_first = new_config.rfind("SWITCHES=/N\r\n", 0) == 0;
        std::string config_added =
            (switches_first ? "SWITCHES=/N\r\n" : "") + INSTALL_LINE + "\r\n";
        const std::vector<std::string> old_lines = start_model::dos_lines(config.value_or(""));
        const size_t head =
            check_lines(new_config, config_added, with_n(old_lines), false, once.bytes[3], config);
        check(switches_first == !any_switches(std::vector<std::string>(old_lines.begin() + head,
                                                                       old_lines.end())),
              "SWITCHES=/N added although the old lines have a SWITCHES line, or left out");
    }
    for (size_t i = 4; i < sizeof FILES / sizeof FILES[0]; ++i) {
        check(!once.bytes[i].has_value(), "a work file was left");
    }
    run_rewrite(*pc, -1);
    check(files_now() == once, "a second run changed the files");

    // A power loss in a run, then a run again: as one whole run.
    if (data[0] != 0) {
        start_with(autoexec, config);
        run_rewrite(*pc, data[0]);
        run_rewrite(*pc, -1);
        check(files_now() == once, "a run after a power loss differs from one whole run");
    }
    return 0;
}

// What the next start of a test machine would run, read from the boot drive's root as DOS reads
// it (lines up to Ctrl-Z): whether CONFIG.SYS starts the lock before the command interpreter
// (DOS 4.00 and later), and what AUTOEXEC.BAT holds. Used by the installer's and the boot
// switches' tests after a power loss, before anything repairs the files.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "platform/test/test_machine.h"

namespace start_model {

// The lines as DOS and the installer read them: CR LF, a lone CR or a lone LF ends a line,
// Ctrl-Z the file.
inline std::vector<std::string> dos_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size() && bytes[at] != '\x1A') {
        size_t end = bytes.find_first_of(std::string("\r\n\x1A", 3), at);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end;
        if (at < bytes.size() && bytes[at] == '\r') ++at;
        if (at < bytes.size() && bytes[at] == '\n') ++at;
    }
    return lines;
}

inline std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

inline std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

struct NextStart {
    bool autoexec_present = false;
    std::string autoexec;               // its bytes
    bool autoexec_starts_lock = false;  // a VELDRIX line that is not remarked
    bool config_starts_lock = false;    // an INSTALL= line of VELDRIX.EXE /BOOT, on DOS 4 or later
    std::string config_lock_program;    // the program of the first such line, as written
    bool lock_runs() const { return autoexec_starts_lock || config_starts_lock; }
};

// A VELDRIX line of a batch that is not remarked.
inline bool batch_starts_lock(const std::string& bytes) {
    for (const std::string& line : dos_lines(bytes)) {
        std::string command = upper(trimmed(line));
        if (!command.empty() && command[0] == '@') command = trimmed(command.substr(1));
        if (command == "VELDRIX" || command == "VELDRIX.EXE") return true;
    }
    return false;
}

// An INSTALL= line of VELDRIX.EXE /BOOT in a configuration file, or of the lock's standby name
// VELDRIX.COM that an installation gives it while it replaces VELDRIX.EXE.
inline bool config_line_starts_lock(const std::string& line) {
    const std::string setting = upper(trimmed(line));
    return setting.rfind("INSTALL=", 0) == 0 &&
           (setting.find("\\VELDRIX.EXE /BOOT ") != std::string::npos ||
            setting.find("\\VELDRIX.COM /BOOT ") != std::string::npos);
}

// The program that such a line starts: the path after "=", up to the first blank.
inline std::string config_line_program(const std::string& line) {
    const std::string setting = trimmed(line);
    const size_t from = setting.find('=') + 1;
    return trimmed(setting.substr(from, setting.find(' ', from) - from));
}

inline NextStart next_start(const testpc::TestMachine& pc, char drive, int dos_version) {
    const std::string root = std::string(1, drive) + ":\\";
    NextStart start;
    start.autoexec_present = pc.file_exists(root + "AUTOEXEC.BAT");
    start.autoexec = pc.read_file(root + "AUTOEXEC.BAT");
    start.autoexec_starts_lock = batch_starts_lock(start.autoexec);
    if (dos_version >= 400) {
        for (const std::string& line : dos_lines(pc.read_file(root + "CONFIG.SYS"))) {
            if (config_line_starts_lock(line) && !start.config_starts_lock) {
                start.config_starts_lock = true;
                start.config_lock_program = config_line_program(line);
            }
        }
    }
    return start;
}

// The same as the FreeDOS kernel and FreeCOM read it: FDCONFIG.SYS, else CONFIG.SYS; the batch
// that its last SHELL= line names with /P=, else AUTOEXEC.BAT (here "autoexec" is that batch).
inline NextStart freedos_next_start(const testpc::TestMachine& pc, char drive) {
    const std::string root = std::string(1, drive) + ":\\";
    const std::string config =
        pc.file_exists(root + "FDCONFIG.SYS") ? root + "FDCONFIG.SYS" : root + "CONFIG.SYS";
    NextStart start;
    std::string batch = root + "AUTOEXEC.BAT";
    for (const std::string& line : dos_lines(pc.read_file(config))) {
        if (config_line_starts_lock(line) && !start.config_starts_lock) {
            start.config_starts_lock = true;
            start.config_lock_program = config_line_program(line);
        }
        const std::string setting = upper(trimmed(line));
        const size_t named = setting.find("/P=");
        if (setting.rfind("SHELL=", 0) == 0 && named != std::string::npos) {
            batch = setting.substr(named + 3, setting.find_first_of(" \t", named) - named - 3);
        }
    }
    start.autoexec_present = pc.file_exists(batch);
    start.autoexec = pc.read_file(batch);
    start.autoexec_starts_lock = batch_starts_lock(start.autoexec);
    return start;
}

}  // namespace start_model

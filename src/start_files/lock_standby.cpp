#include "start_files/lock_standby.h"

#include "common/file_helpers.h"
#include "common/package_files.h"
#include "common/text_chars.h"
#include "platform/machine_contract.h"
#include "platform/platform.h"
#include "start_files/start_files.h"
#include "start_files/start_texts.h"

namespace {

// The two names differ in their extension only: the bytes after "VELDRIX.".
constexpr int EXTENSION_AT = 8;
constexpr int EXTENSION_SIZE = 3;
constexpr int32_t SECTOR_BYTES = 512;  // a file's data begins at a sector's start
constexpr int MAX_PLACES = 4;          // lines of the lock's that one switch changes

// Where "<program> /BOOT" begins in `line` (letters in any case), or -1.
int program_at(TextSpan line, TextSpan program) {
    const TextSpan boot(start_text::BOOT_SWITCH);
    for (int at = 0; at + program.size + 1 + boot.size <= line.size; ++at) {
        bool same = line[at + program.size] == ' ';
        for (int i = 0; same && i < program.size; ++i) same = upper(line[at + i]) == program[i];
        for (int i = 0; same && i < boot.size; ++i) {
            same = upper(line[at + program.size + 1 + i]) == boot[i];
        }
        if (same) return at;
    }
    return -1;
}

// The file steps' buffer.
uint8_t g_block[128];

Text255 in_directory(TextSpan directory, const char* name) {
    Text255 path(directory);
    path.append(name);
    return path;
}

// The places in the file of the extensions of `program` where it starts the lock: "<program>
// /BOOT" after "=", "\" or ":", as the lock's lines of the configuration file have it (after a
// menu's prefix or LOCKOFF's REM too), up to a Ctrl-Z.
struct Places {
    int32_t at[MAX_PLACES] = {};
    int count = 0;
};

bool find_places(TextSpan config, TextSpan program, Places& places) {
    // How far the bytes read last match "<program> /BOOT": a match only ever begins after "=",
    // "\" or ":", and none of the letters of that text is one of those.
    const TextSpan boot(start_text::BOOT_SWITCH);
    const int size = program.size + 1 + boot.size;
    const int handle = file_open(config, FileMode::read);
    if (handle == no_file) return !file_exists(config);
    int32_t offset = 0;
    int32_t got = 0;
    int matched = -1;  // -1: not after one of those bytes
    bool going = true, whole = true;
    while (going && (got = file_read(handle, g_block, sizeof g_block)) > 0) {
        for (int32_t i = 0; going && i < got; ++i, ++offset) {
            const uint8_t byte = upper(g_block[i]);
            going = byte != CTRL_Z;
            const int at = matched;
            const uint8_t expected = at < 0 ? 0
                                     : at < program.size
                                         ? program[at]
                                         : (at == program.size ? ' ' : boot[at - program.size - 1]);
            matched = at >= 0 && byte == expected ? at + 1 : -1;
            if (matched == size) {
                if (places.count == MAX_PLACES) {
                    whole = false;
                } else {
                    places.at[places.count++] = offset + 1 - size + EXTENSION_AT;
                }
                matched = -1;
            }
            if (matched < 0 && (byte == '=' || byte == '\\' || byte == ':')) matched = 0;
        }
    }
    file_close(handle);
    return got >= 0 && whole;
}

// Writes `bytes` (EXTENSION_SIZE of them) at `at` in the file, and commits it.
bool write_at(TextSpan config, int32_t at, const char* bytes) {
    const int handle = file_open(config, FileMode::read_write);
    if (handle == no_file) return false;
    int32_t passed = 0;
    bool ok = true;
    while (ok && passed < at) {
        const int32_t room = sizeof g_block;
        const int32_t want = at - passed < room ? at - passed : room;
        const int32_t got = read_fully(handle, g_block, want);
        ok = got == want;
        passed += got > 0 ? got : 0;
    }
    ok = ok && write_all(handle, bytes, EXTENSION_SIZE) && file_commit(handle);
    return file_close(handle) && ok;
}

}  // namespace

bool config_names(TextSpan config, TextSpan program) {
    Places places;
    return !find_places(config, program, places) || places.count > 0;
}

bool config_names_standby(TextSpan config) {
    return config_names(config, VELDRIX_STANDBY);
}

ProgramSwitch switch_lock_program(TextSpan config, TextSpan from, TextSpan to) {
    Places places;
    if (!find_places(config, from, places)) return ProgramSwitch::failed;
    if (places.count == 0) return ProgramSwitch::none;
    for (int i = 0; i < places.count; ++i) {
        const int32_t first = places.at[i];
        if (first / SECTOR_BYTES != (first + EXTENSION_SIZE - 1) / SECTOR_BYTES) {
            return ProgramSwitch::failed;
        }
    }
    for (int i = 0; i < places.count; ++i) {
        if (!write_at(config, places.at[i], to.data + EXTENSION_AT)) return ProgramSwitch::failed;
    }
    disks_flush();
    return ProgramSwitch::switched;
}

Text255 standby_install_line(TextSpan line) {
    const int at = program_at(line, start_text::LOCK_PROGRAM);
    if (at < 0) return Text255(line);
    // The two names are of one length: the line fits as it did.
    const int after = at + TextSpan(start_text::LOCK_PROGRAM).size;
    Text255 standby(TextSpan(line.data, at));
    standby.append(VELDRIX_STANDBY);
    standby.append(TextSpan(line.data + after, line.size - after));
    return standby;
}

void settle_lock_standby(TextSpan directory, TextSpan config) {
    const Text255 standby = in_directory(directory, VELDRIX_STANDBY);
    if (!file_exists(standby)) return;
    const Text255 lock = in_directory(directory, VELDRIX_EXE);
    if (config_names_standby(config)) {
        if (!file_exists(lock) ||
            switch_lock_program(config, VELDRIX_STANDBY, VELDRIX_EXE) != ProgramSwitch::switched ||
            config_names_standby(config)) {
            return;
        }
    }
    if (file_exists(lock)) {
        file_delete(standby);
    } else {
        file_rename(standby, lock);
    }
    disks_flush();
}

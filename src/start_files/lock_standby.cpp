#include "start_files/lock_standby.h"

#include "common/file_helpers.h"
#include "common/package_files.h"
#include "common/platform.h"
#include "start_files/line_io.h"
#include "start_files/lock_lines.h"
#include "start_files/start_files.h"
#include "start_files/start_texts.h"

namespace {

uint8_t upper(uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

// Where "<program> /BOOT" begins in `line` (letters in any case), or -1.
int program_at(TextSpan line, TextSpan program) {
    Text255 run(program);
    run.append(" ");
    run.append(start_text::BOOT_SWITCH);
    for (int at = 0; at + run.size() <= line.size; ++at) {
        bool same = true;
        for (int i = 0; same && i < run.size(); ++i) same = upper(line[at + i]) == run[i];
        if (same) return at;
    }
    return -1;
}

Text255 in_directory(TextSpan directory, const char* name) {
    Text255 path(directory);
    path.append(name);
    return path;
}

}  // namespace

bool config_names_standby(TextSpan config) {
    static ByteReader file;
    static Text255 line;
    if (!file.open(config)) return file_exists(config);
    bool names = false;
    bool longer = false, ended = false;
    while (!names && file.read_line(line, longer, ended, true)) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(line.data());
        names = !longer &&
                start_line_kind(StartRole::config, bytes, line.size()) != LineKind::other &&
                program_at(line.span(), VELDRIX_STANDBY) >= 0;
    }
    file.close();
    line.wipe();
    return names;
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
    if (!file_exists(standby) || config_names_standby(config)) return;
    const Text255 lock = in_directory(directory, VELDRIX_EXE);
    if (file_exists(lock)) {
        file_delete(standby);
    } else {
        file_rename(standby, lock);
    }
}

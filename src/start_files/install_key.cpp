#include "start_files/install_key.h"

#include "common/file_helpers.h"
#include "common/settings.h"
#include "common/text_chars.h"
#include "platform/platform.h"
#include "start_files/boot_switch_lines.h"
#include "start_files/line_io.h"
#include "start_files/lock_lines.h"
#include "start_files/start_files.h"

namespace {

// The configuration file DOS reads on the drive it started from (C: when DOS does not say).
const StartFileNames& boot_config_file() {
    static StartLayout layout;
    find_start_layout(drive_root(boot_drive_letter()), layout);
    return layout.config;
}

}  // namespace

bool read_install_key(Text255& key) {
    static ByteReader file;
    static Text255 line;
    key.clear();
    bool found = false;
    if (!file.open(boot_config_file().file)) return false;
    bool longer = false, ended = false;
    while (file.read_line(line, longer, ended)) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(line.data());
        const LineKind kind =
            longer ? LineKind::other : start_line_kind(StartRole::config, bytes, line.size());
        if (kind == LineKind::other || (found && kind == LineKind::remarked)) continue;
        key.clear();
        int at = install_key_word_at(bytes, line.size());
        if (at < line.size()) at += 1 + TextSpan(PASSWORD_FILE_KEY_VARIABLE).size + 1;
        for (; at < line.size() && line[at] != ' ' && line[at] != '\t'; ++at)
            key.push_back(line[at]);
        found = true;
        if (kind == LineKind::running) break;
    }
    file.close();
    line.wipe();
    return found;
}

InstallKeyChange give_install_key(TextSpan key) {
    static BootLineSwitch lines;
    const StartFileNames& config = boot_config_file();
    if (!file_exists(config.file)) return InstallKeyChange::unchanged;
    lines.set_install_key(key.equals(PASSWORD_FILE_KEY_DEFAULT) ? TextSpan("") : key, true);
    StartLines found;
    InstallKeyChange change = InstallKeyChange::failed;
    if (lines.count(StartRole::config, config.file, BootSwitch::key_only, found)) {
        change = found.install_keys_to_set == 0 ? InstallKeyChange::unchanged
                 : lines.switch_file(StartRole::config, config, BootSwitch::key_only)
                     ? InstallKeyChange::written
                     : InstallKeyChange::failed;
    }
    lines.set_install_key("", false);
    return change;
}

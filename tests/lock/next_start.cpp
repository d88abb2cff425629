#include "lock/next_start.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/package_files.h"
#include "lock/veldrix.h"
#include "platform/platform.h"

namespace lock_test {

namespace {

void drop_unread_keys(testpc::TestMachine& machine) {
    if (machine.keys_left() == 0) return;
    machine.run([] {
        for (;;) read_key();
    });
}

// The command tail of the lock's running INSTALL= line in the configuration file DOS reads
// (C:\FDCONFIG.SYS when there is one, as the FreeDOS kernel chooses, else C:\CONFIG.SYS), as DOS
// hands it over ("" when there is none).
std::string config_sys_tail(const testpc::TestMachine& machine) {
    const std::string config = machine.read_file(
        machine.file_exists("C:\\FDCONFIG.SYS") ? "C:\\FDCONFIG.SYS" : "C:\\CONFIG.SYS");
    size_t from = 0;
    while (from < config.size()) {
        size_t end = config.find_first_of("\r\n", from);
        if (end == std::string::npos) end = config.size();
        const std::string line = config.substr(from, end - from);
        const size_t program = line.find("VELDRIX.EXE /BOOT");
        if (line.rfind("INSTALL=", 0) == 0 && program != std::string::npos)
            return line.substr(program + 11);
        from = end + 1;
    }
    return "";
}

// One run of the lock as the start of the machine makes it: from CONFIG.SYS (`tail`) or from
// AUTOEXEC.BAT (no tail).
testpc::Outcome start_run(testpc::TestMachine& machine, const std::string& tail,
                          const std::string& setting, const std::string& dir) {
    machine.set_command_tail(tail);
    machine.unset_env("VELDRIX_PWKEY");
    if (tail.empty()) {
        machine.change_directory(dir);
        machine.set_env("COMSPEC", "C:\\COMMAND.COM");
        if (!setting.empty()) machine.set_env("VELDRIX_PWKEY", setting);
    } else {
        machine.change_directory("C:\\");
        machine.unset_env("COMSPEC");
    }
    testpc::Outcome outcome = machine.run(veldrix_main);
    machine.set_command_tail("");
    machine.change_directory(dir);
    machine.set_env("COMSPEC", "C:\\COMMAND.COM");
    machine.unset_env("VELDRIX_PWKEY");
    if (!setting.empty()) machine.set_env("VELDRIX_PWKEY", setting);
    return outcome;
}

StartPage page_shown(const testpc::TestMachine& machine) {
    if (machine.row_text(13).substr(33, 14) == "Enter Password") return StartPage::password;
    if (machine.row_text(12).substr(32, 16) == "Enter Key Number") return StartPage::key;
    if (machine.row_text(12).substr(17, 28) == "Password File Cannot Be Read")
        return StartPage::held;
    return StartPage::neither;
}

}  // namespace

Boot boot_page_at_start(testpc::TestMachine& machine, const std::string& setting,
                        const std::string& dir) {
    drop_unread_keys(machine);
    Boot boot;
    const std::string tail = config_sys_tail(machine);
    if (!tail.empty()) {
        testpc::Outcome outcome = start_run(machine, tail, setting, dir);
        if (outcome.kind == testpc::Outcome::out_of_keys) {
            boot.page = page_shown(machine);
            boot.config_run_asked = true;
            return boot;
        }
        if (outcome.kind != testpc::Outcome::ended || outcome.exit_code == 0) return boot;
    }
    testpc::Outcome outcome = start_run(machine, "", setting, dir);
    if (outcome.kind == testpc::Outcome::out_of_keys) boot.page = page_shown(machine);
    return boot;
}

bool boot_opens(testpc::TestMachine& machine, const std::string& setting, StartPage page, char key,
                const std::string& password, const std::string& dir) {
    drop_unread_keys(machine);
    if (page == StartPage::key) machine.type(std::string(1, key));
    machine.type(password + "\r");
    const std::string tail = config_sys_tail(machine);
    bool through = true;
    if (!tail.empty()) {
        testpc::Outcome outcome = start_run(machine, tail, setting, dir);
        through = outcome.kind == testpc::Outcome::ended;
    }
    testpc::Outcome outcome = start_run(machine, "", setting, dir);
    through = through && outcome.kind == testpc::Outcome::ended && outcome.exit_code == 0 &&
              machine.keys_left() == 0;
    drop_unread_keys(machine);
    return through;
}

void install_lock_files(testpc::TestMachine& machine, const std::string& dir) {
    for (const char* tool : {"\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT", KEYSET_EXE,
                             "\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM", "\xCD\xCD\xCDQ7\xCD\xCD\xCD.COM"}) {
        machine.write_file(dir + "\\" + tool, "tool");
    }
    machine.write_file(dir + "\\VELDRIX.LOG", "");
}

StartPage page_at_start(testpc::TestMachine& machine) {
    drop_unread_keys(machine);
    testpc::Outcome outcome = machine.run(veldrix_main);
    if (outcome.kind != testpc::Outcome::out_of_keys) return StartPage::neither;
    return page_shown(machine);
}

bool opens(testpc::TestMachine& machine, StartPage page, char key, const std::string& password) {
    drop_unread_keys(machine);
    if (page == StartPage::key) machine.type(std::string(1, key));
    machine.type(password + "\r");
    testpc::Outcome outcome = machine.run(veldrix_main);
    drop_unread_keys(machine);
    return outcome.kind == testpc::Outcome::ended && outcome.exit_code == 0;
}

bool any_file_holds(const testpc::TestMachine& machine, const std::string& dir,
                    const std::string& text) {
    for (const auto& entry : std::filesystem::directory_iterator(machine.host_path(dir))) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        if (bytes.str().find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace lock_test

#include "lock/next_start.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/package_files.h"
#include "common/platform.h"
#include "lock/veldrix.h"

namespace lock_test {

namespace {

void drop_unread_keys(testpc::TestMachine& machine) {
    if (machine.keys_left() == 0) return;
    machine.run([] {
        for (;;) read_key();
    });
}

}  // namespace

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
    if (machine.row_text(13).substr(33, 14) == "Enter Password") return StartPage::password;
    if (machine.row_text(12).substr(32, 16) == "Enter Key Number") return StartPage::key;
    return StartPage::neither;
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
        const std::string bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
        if (bytes.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace lock_test

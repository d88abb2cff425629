#include "settler_fixture.h"

#include <cctype>
#include <iterator>

#include "common/types.h"
#include "settler/settler.h"

namespace settler_test {

const std::vector<std::string> PACKAGE_NAMES(std::begin(PACKAGE_FILES), std::end(PACKAGE_FILES));

std::string work_name(const std::string& path) {
    const size_t dot = path.rfind('.');
    return path.substr(0, dot) + ".LK" + path.substr(dot + 1, 1);
}

uint8_t attribute(int fore, int back) {
    uint8_t attr = static_cast<uint8_t>((back << 4) | (fore & 15));
    if (fore & 16) attr |= 0x80;
    return attr;
}

namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        size_t end = at;
        while (end < text.size() && text[end] != ' ') ++end;
        if (end > at) result.push_back(text.substr(at, end - at));
        at = end;
    }
    return result;
}

std::string base_name(const std::string& path) {
    size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

uint16_t ActedDos::run(const testpc::CommandRun& run) {
    if (observe) observe(run);
    if (start_code) {
        uint16_t code = start_code(run);
        if (code != 0) return code;
    }
    testpc::TestMachine& pc = testpc::TestMachine::current();
    dosfs::FileSystem& fs = pc.file_system();
    if (run.tail.rfind("/C", 0) != 0) return 0;
    std::string line = run.tail.substr(2);
    std::vector<std::string> args = words(line);
    if (args.empty()) return 0;
    std::string verb = upper(args[0]);

    if (verb.size() == 2 && verb[1] == ':' && std::isalpha(static_cast<unsigned char>(verb[0]))) {
        fs.select_drive(verb[0] - 'A');
    } else if (verb.rfind("CD", 0) == 0 && (verb.size() == 2 || verb[2] == '\\')) {
        std::string path = line.substr(line.find_first_of("Cc") + 2);
        while (!path.empty() && path[0] == ' ') path.erase(0, 1);
        fs.change_directory(path.empty() ? "\\" : path);
    } else if (verb == "MD" && args.size() == 2) {
        fs.make_directory(args[1]);
    } else if (verb == "COPY" && args.size() == 3) {
        if (copies_that_fail.count(base_name(args[1])) || !pc.file_exists(args[1])) return 0;
        std::string into_directory;
        std::string target = args[2];
        if (fs.find_directory(target, into_directory) == dosfs::ok) {
            target += (target.back() == '\\' ? "" : "\\") + base_name(args[1]);
        }
        std::string host_path;
        if (fs.host_path_for_writing(target, host_path) != dosfs::ok) return 0;
        std::string bytes = pc.read_file(args[1]);
        if (copies_cut_short.count(base_name(args[1]))) bytes.resize(bytes.size() / 2);
        pc.write_file_uncommitted(target, bytes);  // COPY commits nothing
    } else if (verb == "DEL" && args.size() == 2) {
        fs.delete_file(args[1]);
    } else if (verb == "REN" && args.size() == 3) {
        fs.rename_file(args[1], args[2]);
    } else if (verb.rfind("TYPE", 0) == 0 && args.size() == 2) {
        std::string file = args[1].substr(0, args[1].find('>'));
        if (upper(args[1].substr(args[1].find('>') + 1)) == "PRN") printed += pc.read_file(file);
    } else if (verb == "KEYSET") {
        keyset_dirs.push_back(run.current_directory);
        pc.write_file("VELDRIX.CFG", "1\r\n");
    }
    return 0;
}

SettlerRig::SettlerRig(bool with_package) {
    machine.add_drive('A');
    for (const std::string& name : PACKAGE_NAMES) {
        if (with_package) machine.write_file("A:\\" + name, "contents of " + name + "\r\n");
    }
    machine.write_file("C:\\AUTOEXEC.BAT", "PROMPT $P$G\r\nPATH C:\\DOS\r\n");
    machine.change_directory("A:\\");
    machine.on_command([this](const testpc::CommandRun& run) { return dos.run(run); });
}

testpc::Outcome SettlerRig::run_settler() {
    return machine.run(settler_main);
}

void SettlerRig::type_default_installation(const std::string& manual_answer) {
    machine.type("\r");
    machine.type("\r\r\r");
    machine.type(manual_answer);
    machine.type("\r");
}

std::vector<std::string> SettlerRig::tails() const {
    std::vector<std::string> result;
    for (const testpc::CommandRun& run : machine.commands()) result.push_back(run.tail);
    return result;
}

std::string SettlerRig::text_at(int column, int row, int length) const {
    return machine.row_text(row).substr(column - 1, length);
}

void SettlerRig::expect_cells(int column, int row, const std::string& text, uint8_t attr) const {
    for (size_t i = 0; i < text.size(); ++i) {
        int at = column + static_cast<int>(i);
        EXPECT_EQ(machine.char_at(at, row), static_cast<uint8_t>(text[i]))
            << "character at (" << at << ", " << row << ")";
        EXPECT_EQ(machine.attr_at(at, row), attr) << "attribute at (" << at << ", " << row << ")";
    }
}

}  // namespace settler_test

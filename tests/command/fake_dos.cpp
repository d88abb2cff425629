// The fake DOS of the command interpreter's tests.
#include "fake_dos.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace command_test {
namespace fs = std::filesystem;

FakeDos::FakeDos() {
    char pattern[] = "/tmp/command_test_XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ + "/A");
    fs::create_directories(root_ + "/C");
    state_.current_drive = 2;
    files_ = std::make_unique<dosfs::FileSystem>(root_, state_);
    environment["COMSPEC"] = "C:\\COMMAND.COM";
}

FakeDos::~FakeDos() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string FakeDos::host(const std::string& dos_path) const {
    std::string path = root_ + "/" + dos_path.substr(0, 1);
    for (size_t i = 2; i < dos_path.size(); ++i)
        path.push_back(dos_path[i] == '\\' ? '/' : dos_path[i]);
    return dosfs::cp437_to_utf8(path);
}

void FakeDos::write_file(const std::string& dos_path, const std::string& bytes) {
    std::ofstream(host(dos_path), std::ios::binary) << bytes;
}

std::string FakeDos::read_file(const std::string& dos_path) const {
    std::ifstream file(host(dos_path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool FakeDos::exists(const std::string& dos_path) const {
    return fs::exists(host(dos_path));
}

void FakeDos::make_directory(const std::string& dos_path) {
    fs::create_directories(host(dos_path));
}

std::string FakeDos::current() const {
    const int drive = files_->current_drive();
    const std::string directory = files_->current_directory(drive);
    return std::string(1, static_cast<char>('A' + drive)) + ":" + directory;
}

std::string FakeDos::env_get(std::string_view name) {
    const auto found = environment.find(dosfs::upper_case(name));
    return found == environment.end() ? std::string() : found->second;
}

void FakeDos::env_set(std::string_view name, std::string_view value) {
    if (value.empty())
        environment.erase(std::string(name));
    else
        environment[std::string(name)] = std::string(value);
}

std::vector<std::pair<std::string, std::string>> FakeDos::env_all() {
    return {environment.begin(), environment.end()};
}

std::string FakeDos::read_line(int capacity, bool& broken) {
    broken = false;
    if (!lines.empty() && !lines.front().empty() && lines.front().back() == '\x03') {
        output += lines.front().substr(0, lines.front().size() - 1) + "^C\r\n";
        lines.pop_front();
        broken = true;
        return "";
    }
    if (lines.empty()) {
        halt = true;  // the end of the script is the end of input
        return "";
    }
    std::string line = lines.front().substr(0, static_cast<size_t>(capacity));
    lines.pop_front();
    output += line + "\r\n";
    return line;
}

uint8_t FakeDos::read_key() {
    if (keys.empty()) {
        halt = true;
        return 13;
    }
    const uint8_t key = keys.front();
    keys.pop_front();
    return key;
}

uint16_t FakeDos::exec(std::string_view dos_path, std::string_view tail, int& exit_code,
                       const pc::OutputRedirect* redirect) {
    ExecRecord record{std::string(dos_path), std::string(tail), redirect != nullptr, "", false};
    if (redirect != nullptr) {
        record.redirect_host_path = redirect->host_path;
        record.redirect_append = redirect->append;
    }
    execs.push_back(record);
    exit_code = 0;
    return on_exec ? on_exec(record, exit_code) : 0;
}

}  // namespace command_test

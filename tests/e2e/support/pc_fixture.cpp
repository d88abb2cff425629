#include "e2e/support/pc_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/pc/dosfs/dosfs.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

int hex_digit(char digit) {
    return digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10;
}

std::u32string decode_utf8(const std::string& text) {
    std::u32string out;
    for (size_t at = 0; at < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[at]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int more = 1; more < length && at + more < text.size(); ++more) {
            code = (code << 6) | (static_cast<unsigned char>(text[at + more]) & 0x3F);
        }
        out += code;
        at += static_cast<size_t>(length);
    }
    return out;
}

std::string encode_utf8(const std::u32string& text) {
    std::string out;
    for (char32_t code : text) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// The launcher's own variables for the programs of a running PC: never passed on from the test.
const char* const LAUNCHER_VARIABLES[] = {"VELDRIX_PC_CLOCK", "VELDRIX_PC_SPEAKER_LOG",
                                          "VELDRIX_PC_MACHINE", "VELDRIX_PC_DOS_ENV",
                                          "VELDRIX_PC_STDOUT_FD"};

}  // namespace

std::string read_host_file(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return "";
    const uintmax_t size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return "";
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::string launcher_path() {
    return VELDRIX_LAUNCHER;
}
std::string package_dir() {
    return VELDRIX_PACKAGE;
}

std::string Screen::row_text(int row) const {
    return encode_utf8(rows.at(row - 1));
}

char32_t Screen::char_at(int column, int row) const {
    return rows.at(row - 1).at(column - 1);
}

uint8_t Screen::attr_at(int column, int row) const {
    return attrs.at(row - 1).at(column - 1);
}

bool Screen::shows(int column, int row, std::string_view text, int attr) const {
    std::u32string wanted = decode_utf8(std::string(text));
    if (column < 1 || row < 1 || row > 25 || column - 1 + wanted.size() > 80) return false;
    for (size_t at = 0; at < wanted.size(); ++at) {
        if (char_at(column + static_cast<int>(at), row) != wanted[at]) return false;
        if (attr >= 0 && attr_at(column + static_cast<int>(at), row) != attr) return false;
    }
    return true;
}

Pc::Pc() {
    std::string pattern = (fs::temp_directory_path() / "veldrix-pc-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    add_drive('A');
    add_drive('C');
    host_env_.emplace_back("VELDRIX_PC_CLOCK", "virtual@1994-03-07T09:05:07");
    host_env_.emplace_back("VELDRIX_PC_SPEAKER_LOG", dir_ + "/speaker.log");
}

Pc::~Pc() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void Pc::add_drive(char letter) {
    fs::create_directories(dir_ + "/" + std::string(1, letter));
}

void Pc::copy_from(const Pc& other) {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) fs::remove_all(entry);
    fs::copy(other.dir_, dir_, fs::copy_options::recursive);
    // The files' times too: DOS shows them, and a copy would otherwise date every file now.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(other.dir_)) {
        const fs::path copy = dir_ / fs::relative(entry.path(), other.dir_);
        fs::last_write_time(copy, entry.last_write_time());
    }
}

std::string Pc::host_path(std::string_view dos_path) const {
    std::string path = dosfs::upper_case(dos_path);
    if (path.size() < 2 || path[1] != ':') throw std::invalid_argument("a DOS path with a drive");
    std::string host = dir_ + "/" + path[0];
    size_t at = 2;
    while (at < path.size()) {
        if (path[at] == '\\') {
            ++at;
            continue;
        }
        size_t end = path.find('\\', at);
        if (end == std::string::npos) end = path.size();
        host += "/" + dosfs::cp437_to_utf8(path.substr(at, end - at));
        at = end;
    }
    return host;
}

void Pc::make_directory(std::string_view dos_path) {
    fs::create_directories(host_path(dos_path));
}

void Pc::write_file(std::string_view dos_path, std::string_view bytes) {
    std::ofstream out(host_path(dos_path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Pc::read_file(std::string_view dos_path) const {
    return read_host_file(host_path(dos_path));
}

bool Pc::file_exists(std::string_view dos_path) const {
    return fs::is_regular_file(host_path(dos_path));
}

void Pc::install(std::string_view dos_name, std::string_view dos_directory) {
    std::string directory(dos_directory);
    if (directory.back() != '\\') directory += '\\';
    std::string source = package_dir() + "/" + dosfs::cp437_to_utf8(dosfs::upper_case(dos_name));
    std::string target = host_path(directory + std::string(dos_name));
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

void Pc::install_program(const std::string& host_file, std::string_view dos_path) {
    fs::copy_file(host_file, host_path(dos_path), fs::copy_options::overwrite_existing);
}

void Pc::set_host_env(const std::string& name, const std::string& value) {
    for (auto entry = host_env_.begin(); entry != host_env_.end(); ++entry) {
        if (entry->first == name) {
            host_env_.erase(entry);
            break;
        }
    }
    if (!value.empty()) host_env_.emplace_back(name, value);
}

RunResult Pc::run(std::string_view line, std::string_view keys) {
    return launch({"run", std::string(line)}, keys);
}

RunResult Pc::boot(std::string_view keys) {
    return launch({"boot"}, keys);
}

// Started without copying the test's address space (a sanitised test's is large): the launcher's
// environment is this process's without the variables of a running PC, with the PC's host
// environment on top. -1 when it cannot start.
int Pc::spawn_launcher(std::vector<char*>& argv, const std::string& keys_file,
                       const std::string& out_file, const std::string& err_file) const {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const char* variable : LAUNCHER_VARIABLES) replaced = replaced || name == variable;
        for (const auto& setting : host_env_) replaced = replaced || name == setting.first;
        if (!replaced) entries.emplace_back(text);
    }
    for (const auto& [name, value] : host_env_) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, keys_file.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = -1;
    const int failure = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failure == 0 ? child : -1;
}

RunResult Pc::launch(const std::vector<std::string>& arguments, std::string_view keys) const {
    std::string keys_file = dir_ + "/.keys";
    std::string out_file = dir_ + "/.stdout";
    std::string err_file = dir_ + "/.stderr";
    {
        std::ofstream out(keys_file, std::ios::binary | std::ios::trunc);
        out.write(keys.data(), static_cast<std::streamsize>(keys.size()));
    }
    std::vector<std::string> argv_strings = {launcher_path(), "--machine", dir_};
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argv_strings) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (file_size_limit_bytes_ == 0) {
        child = spawn_launcher(argv, keys_file, out_file, err_file);
    } else {
        child = fork();
        if (child == 0) {
            int in = open(keys_file.c_str(), O_RDONLY);
            int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0) _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            for (const char* name : LAUNCHER_VARIABLES) unsetenv(name);
            for (const auto& [name, value] : host_env_) setenv(name.c_str(), value.c_str(), 1);
            signal(SIGXFSZ, SIG_IGN);  // kept across exec: the write fails with EFBIG
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = file_size_limit_bytes_;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    RunResult result;
    result.exit_code = child < 0 ? 127 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = read_host_file(out_file);
    result.errors = read_host_file(err_file);
    result.powered_off = result.errors.find("the keyboard input ended") != std::string::npos;
    result.restarted = result.errors.find("the PC restarted") != std::string::npos;
    return result;
}

Screen Pc::screen() const {
    RunResult shown = launch({"screen", "--attrs"}, "");
    Screen screen;
    std::istringstream lines(shown.output);
    std::string line;
    for (int row = 0; row < 25 && std::getline(lines, line); ++row) {
        screen.rows.push_back(decode_utf8(line));
    }
    for (int row = 0; row < 25 && std::getline(lines, line); ++row) {
        std::vector<uint8_t> attrs;
        for (size_t at = 0; at + 1 < line.size(); at += 2) {
            attrs.push_back(
                static_cast<uint8_t>(hex_digit(line[at]) * 16 + hex_digit(line[at + 1])));
        }
        screen.attrs.push_back(attrs);
    }
    if (screen.rows.size() != 25 || screen.attrs.size() != 25) {
        throw std::runtime_error("veldrix-pc screen gave no screen: " + shown.errors);
    }
    return screen;
}

uint8_t Pc::bios_byte(uint16_t offset) const {
    // The memory image starts with the PC's first mebibyte; the BIOS data area is at 400h.
    std::ifstream image(dir_ + "/pc-memory.img", std::ios::binary);
    image.seekg(0x400 + offset);
    char byte = 0;
    if (!image.get(byte)) throw std::runtime_error("the PC has never been switched on");
    return static_cast<uint8_t>(byte);
}

std::string Pc::memory_image() const {
    return read_host_file(dir_ + "/pc-memory.img");
}

std::vector<std::string> Pc::speaker_log() const {
    std::vector<std::string> lines;
    std::istringstream log(read_host_file(dir_ + "/speaker.log"));
    std::string line;
    while (std::getline(log, line)) lines.push_back(line);
    return lines;
}

}  // namespace e2e

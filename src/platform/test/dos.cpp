// The DOS services of the test machine: environment, file lookup, program runs, the command tail,
// the boot drive, the version and the current directory.
#include <string>

#include "platform/test/machine_state.h"

using testpc::machine;

namespace {

Text255 text_of(const std::string& bytes) {
    Text255 text;
    text.assign(TextSpan(bytes.data(), static_cast<int>(bytes.size())));
    return text;
}

std::string string_of(TextSpan text) {
    return std::string(text.data, text.size);
}

bool is_file(const std::string& dos_path) {
    std::string host;
    return !dos_path.empty() && machine().files->find_file(dos_path, host) == dosfs::ok;
}

}  // namespace

// ---- DOS

Text255 env_lookup(TextSpan name) {
    const std::string key = dosfs::upper_case(string_of(name));
    for (const auto& variable : machine().environment) {
        if (variable.first == key) return text_of(variable.second);
    }
    return Text255();
}

Text255 locate_file(TextSpan name, TextSpan dirs) {
    const std::string file = string_of(name);
    if (file.empty()) return Text255();
    if (is_file(file)) return text_of(file);
    const std::string list = string_of(dirs);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string directory = list.substr(start, end - start);
        if (!directory.empty()) {
            if (directory.back() != ':' && directory.back() != '\\') directory += '\\';
            if (is_file(directory + file)) return text_of(directory + file);
        }
        start = end + 1;
    }
    return Text255();
}

uint16_t run_command(TextSpan program, TextSpan tail) {
    auto& state = machine();
    testpc::CommandRun run;
    run.program = string_of(program).substr(0, 79);
    run.tail = string_of(tail).substr(0, 126);
    const int drive = state.files->current_drive();
    run.current_directory = std::string(1, static_cast<char>('A' + drive)) + ":" +
                            state.files->current_directory(drive);
    state.commands.push_back(run);
    if (!is_file(run.program)) return dosfs::file_not_found;
    return state.command_hook ? state.command_hook(run) : 0;
}

Text255 command_tail() {
    return text_of(machine().command_tail);
}

uint8_t dos_boot_drive() {
    return static_cast<uint8_t>(machine().boot_drive - 'A' + 1);
}

uint16_t dos_version() {
    return machine().dos_version;
}

Text255 current_directory() {
    return text_of((*machine().files).current_path());
}

bool set_current_directory(TextSpan path) {
    return (*machine().files).change_drive_and_directory(string_of(path)) == dosfs::ok;
}

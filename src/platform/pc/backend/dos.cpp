// The DOS functions of the platform: environment, file lookup, program start, the command tail,
// the boot drive, the version and the current directory.

#include <string>

#include "platform/pc/backend/dos_services.h"
#include "platform/pc/machine/machine.h"
#include "platform/platform.h"

namespace {

std::string as_string(TextSpan text) {
    return std::string(text.data, static_cast<size_t>(text.size));
}

Text255 as_text(const std::string& text) {
    return Text255(TextSpan(text.data(), static_cast<int>(text.size() < 255 ? text.size() : 255)));
}

}  // namespace

Text255 env_lookup(TextSpan name) {
    return as_text(pc::env_get(as_string(name)));
}

Text255 locate_file(TextSpan name, TextSpan dirs) {
    dosfs::FileSystem& files = pc::file_system();
    std::string host;
    std::string wanted = as_string(name);
    if (!wanted.empty() && files.find_file(wanted, host) == dosfs::ok) return as_text(wanted);
    std::string list = as_string(dirs);
    size_t start = 0;
    while (!wanted.empty() && start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        std::string path = dir;
        if (path.back() != ':' && path.back() != '\\') path += '\\';
        path += wanted;
        if (files.find_file(path, host) == dosfs::ok) return as_text(path);
    }
    return Text255();
}

uint16_t run_command(TextSpan program, TextSpan tail) {
    std::string path = as_string(program).substr(0, 79);
    std::string arguments = as_string(tail).substr(0, 126);
    pc::check_break();
    int exit_code = 0;
    return pc::exec_program(path, arguments, exit_code);
}

Text255 command_tail() {
    return as_text(pc::machine().command_tail);
}

// The simulated PC starts from C: and answers as DOS 6.22.
uint8_t dos_boot_drive() {
    return 3;
}

uint16_t dos_version() {
    return 622;
}

Text255 current_directory() {
    return as_text((pc::file_system()).current_path());
}

bool set_current_directory(TextSpan path) {
    return (pc::file_system()).change_drive_and_directory(as_string(path)) == dosfs::ok;
}

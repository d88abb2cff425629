// CD (CHDIR), MD (MKDIR) and RD (RMDIR).
#include "command_helpers.h"
#include "messages.h"

namespace command {

int run_cd(Shell& shell, const Invocation& invocation) {
    dosfs::FileSystem& files = shell.files();
    const std::vector<std::string>& arguments = invocation.arguments;
    if (arguments.size() > 1) return report(shell, message::TOO_MANY_PARAMETERS);
    if (arguments.empty() || (arguments[0].size() == 2 && arguments[0][1] == ':')) {
        int drive = files.current_drive();
        if (!arguments.empty()) {
            if (!check_drive(shell, arguments[0])) return 1;
            drive = dosfs::upper_case(static_cast<uint8_t>(arguments[0][0])) - 'A';
        }
        shell.out().line(std::string(1, static_cast<char>('A' + drive)) + ":" +
                         files.current_directory(drive));
        return 0;
    }
    if (!check_drive(shell, arguments[0])) return 1;
    if (files.change_directory(arguments[0]) != dosfs::ok)
        return report(shell, message::INVALID_DIRECTORY);
    return 0;
}

int run_md(Shell& shell, const Invocation& invocation) {
    if (invocation.arguments.empty()) return report(shell, message::REQUIRED_PARAMETER_MISSING);
    if (invocation.arguments.size() > 1) return report(shell, message::TOO_MANY_PARAMETERS);
    const std::string& path = invocation.arguments[0];
    if (!check_drive(shell, path)) return 1;
    if (shell.files().make_directory(path) != dosfs::ok)
        return report(shell, message::UNABLE_TO_CREATE_DIRECTORY);
    return 0;
}

int run_rd(Shell& shell, const Invocation& invocation) {
    if (invocation.arguments.empty()) return report(shell, message::REQUIRED_PARAMETER_MISSING);
    if (invocation.arguments.size() > 1) return report(shell, message::TOO_MANY_PARAMETERS);
    const std::string& path = invocation.arguments[0];
    if (!check_drive(shell, path)) return 1;
    if (shell.files().remove_directory(path) != dosfs::ok)
        return report(shell, message::UNABLE_TO_REMOVE_DIRECTORY);
    return 0;
}

}  // namespace command

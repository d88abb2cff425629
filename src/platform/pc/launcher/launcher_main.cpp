// veldrix-pc [--machine DIR] boot | run LINE | screen [--attrs]
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/pc/launcher/launcher.h"

namespace {

const char USAGE[] =
    "usage: veldrix-pc [--machine DIR] boot\n"
    "       veldrix-pc [--machine DIR] run LINE\n"
    "       veldrix-pc [--machine DIR] screen [--attrs]\n"
    "DIR is the machine folder (default ./pc): DIR/A, DIR/C, ... are the drives.\n";

std::string launcher_directory(const char* argv0) {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = length > 0 ? std::string(path, static_cast<size_t>(length)) : argv0;
    size_t slash = self.rfind('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

int usage() {
    std::fputs(USAGE, stderr);
    return launcher::STATUS_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
    launcher::Options options;
    options.rom_dir = launcher_directory(argv[0]) + "/pc-rom";
    int at = 1;
    if (at + 1 < argc && std::strcmp(argv[at], "--machine") == 0) {
        options.machine_dir = argv[at + 1];
        at += 2;
    }
    if (at >= argc) return usage();
    std::string command = argv[at++];
    if (command == "boot" && at == argc) return launcher::boot(options);
    if (command == "run" && at < argc) {
        std::string line = argv[at++];
        while (at < argc) line += std::string(" ") + argv[at++];
        return launcher::run(options, line);
    }
    if (command == "screen" && at == argc) return launcher::screen(options, false);
    if (command == "screen" && at + 1 == argc && std::strcmp(argv[at], "--attrs") == 0) {
        return launcher::screen(options, true);
    }
    return usage();
}

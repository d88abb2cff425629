// DOS services and the platform interface of the simulated PC, as the command interpreter uses
// them.
#include "host_dos_view.h"

#include <algorithm>
#include <filesystem>

#include "platform/platform.h"

namespace command {
namespace {

// DOS reports free space in 16-bit clusters of at most 32 KiB: a little under 2 GiB.
constexpr uint64_t LARGEST_DOS_FREE_BYTES = 2147155968;

}  // namespace

dosfs::FileSystem& HostDosView::files() {
    return pc::file_system();
}

uint64_t HostDosView::free_bytes(int drive) {
    uint32_t clusters = 0, cluster_bytes = 0;
    if (!pc::file_system().drive_room(drive, &clusters, &cluster_bytes)) return 0;
    return std::min<uint64_t>(uint64_t{clusters} * cluster_bytes, LARGEST_DOS_FREE_BYTES);
}

std::string HostDosView::env_get(std::string_view name) {
    return pc::env_get(name);
}

void HostDosView::env_set(std::string_view name, std::string_view value) {
    pc::env_set(name, value);
}

std::vector<std::pair<std::string, std::string>> HostDosView::env_all() {
    return pc::env_all();
}

void HostDosView::console_write(std::string_view bytes) {
    pc::console_write(bytes);
}

void HostDosView::clear_screen() {
    screen_clear();
}

std::string HostDosView::read_line(int capacity, bool& broken) {
    return pc::read_dos_line(capacity, broken);
}

uint8_t HostDosView::read_key() {
    return ::read_key();
}

uint16_t HostDosView::exec(std::string_view dos_path, std::string_view tail, int& exit_code,
                           const pc::OutputRedirect* output) {
    return pc::exec_program(dos_path, tail, exit_code, output);
}

void HostDosView::check_break() {
    pc::console_write(std::string_view());  // writes nothing; looks at the break and the keys
}

bool HostDosView::halting() {
    return pc::machine_halting();
}

}  // namespace command

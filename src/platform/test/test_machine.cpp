// The scripted test machine: set-up, the run of one program, and what tests look at.
#include "platform/test/test_machine.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/break_guard.h"
#include "common/key_positions.h"
#include "common/line_editor.h"
#include "platform/test/machine_state.h"

namespace testpc {
namespace fs = std::filesystem;

namespace {

TestMachine* current_machine = nullptr;

[[noreturn]] void machine_fault(const char* what) {
    std::fprintf(stderr, "test machine: %s\n", what);
    std::abort();
}

// A host file's bytes ("" when it cannot be read), read through its buffer at once.
std::string whole_file(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Days since 1 January 1970 of a date of the Gregorian calendar.
int64_t days_from_civil(int64_t year, int month, int day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

std::string full_dos_path(const TestMachine::State& state, std::string_view dos_path) {
    std::string full;
    if (state.files->full_path(dos_path, full) != dosfs::ok) {
        machine_fault(("no such DOS path: " + std::string(dos_path)).c_str());
    }
    return full;
}

}  // namespace

TestMachine::State& machine() {
    if (current_machine == nullptr) machine_fault("no TestMachine exists");
    return current_machine->state();
}

void end_run(Outcome::Kind kind, int exit_code) {
    TestMachine::State& state = machine();
    if (!state.running) machine_fault("the program ended outside TestMachine::run");
    state.outcome.kind = kind;
    state.outcome.exit_code = exit_code;
    longjmp(state.jump, 1);
}

void count_file_operation() {
    TestMachine::State& state = machine();
    if (state.power_loss_countdown < 0) return;
    if (state.power_loss_countdown == 0) {
        state.power_loss_countdown = -1;
        lose_uncommitted_writes(state);
        end_run(Outcome::power_lost, 0);
    }
    --state.power_loss_countdown;
}

void note_write(TestMachine::State& state, const std::string& host_path) {
    state.changed_since_flush = true;
    if (!state.write_behind || state.uncommitted.count(host_path)) return;
    state.uncommitted[host_path] = whole_file(host_path);
}

void note_commit(TestMachine::State& state, const std::string& host_path) {
    state.uncommitted.erase(host_path);
}

void note_rename(TestMachine::State& state, const std::string& from, const std::string& to) {
    state.changed_since_flush = true;
    auto held = state.uncommitted.find(from);
    if (held == state.uncommitted.end()) return;
    std::string bytes = std::move(held->second);
    state.uncommitted.erase(held);
    state.uncommitted[to] = std::move(bytes);
}

void note_delete(TestMachine::State& state, const std::string& host_path) {
    state.changed_since_flush = true;
    state.uncommitted.erase(host_path);
}

void lose_uncommitted_writes(TestMachine::State& state) {
    for (const auto& [host_path, bytes] : state.uncommitted) {
        if (!fs::is_regular_file(host_path)) continue;
        std::ofstream(host_path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    state.uncommitted.clear();
}

TestMachine::TestMachine() : state_(new State) {
    if (current_machine != nullptr) machine_fault("only one TestMachine may exist at a time");
    current_machine = this;
    std::string folder = (fs::temp_directory_path() / "veldrix_pc_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) machine_fault("cannot make the machine folder");
    state_->root = folder;
    state_->drives.current_drive = 2;
    state_->files = std::make_unique<dosfs::FileSystem>(state_->root, state_->drives);
    add_drive('A');
    add_drive('C');
    write_file("C:\\COMMAND.COM", "");
    set_env("COMSPEC", "C:\\COMMAND.COM");
    set_date_time(1994, 3, 7, 9, 5, 7);

    for (int i = 0; i < screen_cells; ++i) {
        state_->cells[2 * i] = ' ';
        state_->cells[2 * i + 1] = 0x07;
    }
    state_->bios[bios_data::cursor_start_line] = 6;
    state_->bios[bios_data::cursor_end_line] = 7;
    // The standard keyboard buffer, empty, named as an AT BIOS names it.
    const uint16_t words[][2] = {{bios_data::keyboard_head, bios_data::keyboard_first},
                                 {bios_data::keyboard_tail, bios_data::keyboard_first},
                                 {bios_data::keyboard_buffer_start, bios_data::keyboard_first},
                                 {bios_data::keyboard_buffer_end, bios_data::keyboard_limit}};
    for (const auto& word : words) {
        state_->bios[word[0]] = static_cast<uint8_t>(word[1]);
        state_->bios[word[0] + 1] = static_cast<uint8_t>(word[1] >> 8);
    }
    for (int n = 0; n < 256; ++n) {
        state_->vectors[n] = FarAddress{0xF000, static_cast<uint16_t>(0x1000 + 4 * n)};
    }
}

TestMachine::~TestMachine() {
    for (const auto& open : state_->open_handles) ::close(open.first);
    std::error_code ignored;
    fs::remove_all(state_->root, ignored);
    delete state_;
    current_machine = nullptr;
}

TestMachine& TestMachine::current() {
    if (current_machine == nullptr) machine_fault("no TestMachine exists");
    return *current_machine;
}

Outcome TestMachine::run(void (*entry)()) {
    State& state = *state_;
    // A new program: its own data starts afresh, as after a load from disk.
    break_guard_reset();
    forget_previous_line();
    state.outcome = Outcome();
    state.running = true;
    if (setjmp(state.jump) == 0) {
        platform_start();
        entry();
        end_program(0);  // returning from the program is an exit with code 0
    }
    state.running = false;
    for (const auto& open : state.open_handles)
        ::close(open.first);  // DOS closes what is left open
    state.open_handles.clear();
    state.handle_paths.clear();
    return state.outcome;
}

// ---- Files

dosfs::FileSystem& TestMachine::file_system() {
    return *state_->files;
}

void TestMachine::add_drive(char letter) {
    const char upper = static_cast<char>(dosfs::upper_case(static_cast<uint8_t>(letter)));
    fs::create_directories(state_->root + "/" + upper);
}

void TestMachine::make_directory(std::string_view dos_path) {
    const std::string full = full_dos_path(*state_, dos_path);
    // Every missing directory on the way, from the root down.
    for (size_t at = full.find('\\', 3);; at = full.find('\\', at + 1)) {
        const std::string part = full.substr(0, at);
        std::string host;
        if (state_->files->find_directory(part, host) != dosfs::ok &&
            state_->files->make_directory(part) != dosfs::ok) {
            machine_fault(("cannot make directory " + part).c_str());
        }
        if (at == std::string::npos) break;
    }
}

void TestMachine::write_file(std::string_view dos_path, std::string_view bytes) {
    const std::string full = full_dos_path(*state_, dos_path);
    const size_t cut = full.rfind('\\');
    if (cut > 2) make_directory(full.substr(0, cut));
    std::string host;
    if (state_->files->host_path_for_writing(full, host) != dosfs::ok) {
        machine_fault(("cannot write " + full).c_str());
    }
    note_commit(*state_, host);  // what a test puts on the disk is there
    std::ofstream(host, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

void TestMachine::write_file_uncommitted(std::string_view dos_path, std::string_view bytes) {
    const std::string full = full_dos_path(*state_, dos_path);
    std::string host;
    if (state_->files->host_path_for_writing(full, host) != dosfs::ok) {
        machine_fault(("cannot write " + full).c_str());
    }
    note_write(*state_, host);
    std::ofstream(host, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

std::string TestMachine::read_file(std::string_view dos_path) const {
    std::string host;
    if (state_->files->find_file(dos_path, host) != dosfs::ok) return "";
    return whole_file(host);
}

bool TestMachine::file_exists(std::string_view dos_path) const {
    std::string host;
    return state_->files->find_file(dos_path, host) == dosfs::ok;
}

void TestMachine::change_directory(std::string_view dos_path) {
    if (state_->files->change_directory(dos_path) != dosfs::ok) {
        machine_fault(("no such directory: " + std::string(dos_path)).c_str());
    }
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        state_->files->select_drive(dosfs::upper_case(static_cast<uint8_t>(dos_path[0])) - 'A');
    }
}

std::string TestMachine::host_path(std::string_view dos_path) const {
    std::string host;
    if (state_->files->find_file(dos_path, host) == dosfs::ok) return host;
    if (state_->files->find_directory(dos_path, host) == dosfs::ok) return host;
    return "";
}

void TestMachine::fail_opens_of(std::string_view dos_path) {
    state_->failing_opens.insert(full_dos_path(*state_, dos_path));
}

void TestMachine::power_loss_after(int file_operations) {
    state_->power_loss_countdown = file_operations < 0 ? -1 : file_operations;
}

void TestMachine::power_cut() {
    lose_uncommitted_writes(*state_);
}

void TestMachine::set_disk_cache(DiskCache cache) {
    state_->write_behind = cache == DiskCache::write_behind;
    state_->uncommitted.clear();
}

int TestMachine::disk_flushes() const {
    return state_->disk_flushes;
}

bool TestMachine::flushed_since_last_change() const {
    return !state_->changed_since_flush;
}

void TestMachine::disk_full_after(int64_t bytes) {
    state_->disk_space_left = bytes < 0 ? -1 : bytes;
}

void TestMachine::set_command_tail(std::string_view tail) {
    state_->command_tail = tail;
}

void TestMachine::set_boot_drive(char letter) {
    state_->boot_drive = static_cast<char>(dosfs::upper_case(static_cast<uint8_t>(letter)));
}

void TestMachine::set_dos_version(uint16_t major_times_100_plus_minor) {
    state_->dos_version = major_times_100_plus_minor;
}

// ---- Keys

void TestMachine::type(std::string_view bytes) {
    for (char byte : bytes) press(us_key_press(static_cast<uint8_t>(byte)));
}

void TestMachine::press(KeyPress key) {
    state_->keys.push_back({ScriptKey::plain, key.character, key.scan_code, key.shift_flags});
}

void TestMachine::type_extended(uint8_t scan_code) {
    state_->keys.push_back({ScriptKey::extended_lead, 0});
    state_->keys.push_back({ScriptKey::extended_scan, scan_code});
}

void TestMachine::ctrl_break() {
    state_->keys.push_back({ScriptKey::keyboard_break, 0});
}

size_t TestMachine::keys_left() const {
    return state_->keys.size();
}

// ---- Environment

void TestMachine::set_env(std::string_view name, std::string_view value) {
    const std::string key = dosfs::upper_case(name);
    for (auto& variable : state_->environment) {
        if (variable.first == key) {
            variable.second = value;
            return;
        }
    }
    state_->environment.emplace_back(key, std::string(value));
}

void TestMachine::unset_env(std::string_view name) {
    const std::string key = dosfs::upper_case(name);
    auto& environment = state_->environment;
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        if (it->first == key) {
            environment.erase(it);
            return;
        }
    }
}

// ---- Clock and calendar

uint32_t TestMachine::now_ms() const {
    return state_->now_ms;
}

void TestMachine::set_date_time(int year, int month, int day, int hour, int minute, int second) {
    state_->calendar_base_ms =
        ((days_from_civil(year, month, day) * 24 + hour) * 60 + minute) * 60000LL + second * 1000LL;
    state_->calendar_set_at = state_->now_ms;
}

// ---- Screen

namespace {
int cell_index(int column, int row) {
    return (row - 1) * screen_columns + (column - 1);
}
bool on_screen(int column, int row) {
    return column >= 1 && column <= screen_columns && row >= 1 && row <= screen_rows;
}
}  // namespace

uint8_t TestMachine::char_at(int column, int row) const {
    return on_screen(column, row) ? state_->cells[2 * cell_index(column, row)] : 0;
}

uint8_t TestMachine::attr_at(int column, int row) const {
    return on_screen(column, row) ? state_->cells[2 * cell_index(column, row) + 1] : 0;
}

std::string TestMachine::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= screen_columns; ++column) {
        text += static_cast<char>(char_at(column, row));
    }
    return text;
}

void TestMachine::set_cell(int column, int row, uint8_t character, uint8_t attribute) {
    if (!on_screen(column, row)) return;
    state_->cells[2 * cell_index(column, row)] = character;
    state_->cells[2 * cell_index(column, row) + 1] = attribute;
}

void TestMachine::set_cursor(int column, int row) {
    if (!on_screen(column, row)) return;
    state_->cursor_column = column;
    state_->cursor_row = row;
}

int TestMachine::cursor_column() const {
    return state_->cursor_column;
}
int TestMachine::cursor_row() const {
    return state_->cursor_row;
}
uint8_t TestMachine::cursor_start_line() const {
    return state_->bios[bios_data::cursor_start_line];
}
uint8_t TestMachine::cursor_end_line() const {
    return state_->bios[bios_data::cursor_end_line];
}

// ---- Speaker

const std::vector<SpeakerChange>& TestMachine::speaker_changes() const {
    return state_->speaker;
}

std::vector<Tone> TestMachine::tones() const {
    std::vector<Tone> heard;
    const auto& changes = state_->speaker;
    for (size_t i = 0; i + 1 < changes.size(); ++i) {
        heard.push_back({changes[i].hz, changes[i + 1].at_ms - changes[i].at_ms});
    }
    return heard;
}

void TestMachine::on_speaker_change(std::function<void(const SpeakerChange&)> hook) {
    state_->speaker_hook = std::move(hook);
}

void TestMachine::clear_speaker() {
    state_->speaker.clear();
}

// ---- Commands

const std::vector<CommandRun>& TestMachine::commands() const {
    return state_->commands;
}

void TestMachine::on_file_open(std::function<void(const std::string&, FileMode)> hook) {
    state_->open_hook = std::move(hook);
}

void TestMachine::on_command(std::function<uint16_t(const CommandRun&)> hook) {
    state_->command_hook = std::move(hook);
}

// ---- BIOS data area and vectors

uint8_t TestMachine::bios_byte(uint16_t offset) const {
    return state_->bios[offset & 0xFF];
}
void TestMachine::set_bios_byte(uint16_t offset, uint8_t value) {
    state_->bios[offset & 0xFF] = value;
}

std::string TestMachine::keyboard_ring_bytes() const {
    const auto word = [this](uint16_t at) {
        return static_cast<uint16_t>(state_->bios[at] | state_->bios[at + 1] << 8);
    };
    const KeyboardRing ring =
        keyboard_ring(word(bios_data::keyboard_buffer_start), word(bios_data::keyboard_buffer_end));
    return std::string(reinterpret_cast<const char*>(state_->bios + ring.first),
                       ring.limit - ring.first);
}
FarAddress TestMachine::vector(uint8_t number) const {
    return state_->vectors[number];
}
FarAddress TestMachine::runtime_break_vector() const {
    return RUNTIME_BREAK_HANDLER;
}

bool TestMachine::warm_start_flag_set() const {
    return (state_->bios[bios_data::warm_start_flag] | state_->bios[bios_data::warm_start_flag + 1]
                                                           << 8) == warm_start_value;
}

}  // namespace testpc

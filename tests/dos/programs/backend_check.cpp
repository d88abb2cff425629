// BCHECK.COM, a test tool: runs the DOS backend's operations against DOS itself and writes one
// line per check to CHECK.TXT, "ok <name>" or "FAIL <name>". Started with the command tail
// " tail words"; the environment holds VDX_CHECK=Found It; the current directory holds nothing
// but this program and the test's own files.
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"
#include "platform/platform.h"

namespace {

int report = no_file;

void check(const char* name, bool passed) {
    const char* verdict = passed ? "ok " : "FAIL ";
    file_write(report, verdict, TextSpan(verdict).size);
    file_write(report, name, TextSpan(name).size);
    file_write(report, "\r\n", 2);
}

bool same(TextSpan a, TextSpan b) {
    return a.equals(b);
}

// Whole hundredths of a second since midnight, from DOS's clock.
int32_t hundredths_now() {
    TimeOfDay t = time_now();
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

uint8_t big_buffer[40000];

void check_files() {
    // Create, append, read back across more than one 32 KiB transfer.
    for (int32_t at = 0; at < int32_t(sizeof big_buffer); ++at)
        big_buffer[at] = static_cast<uint8_t>(at * 7);
    int handle = file_open("BIG.DAT", FileMode::create);
    bool written = file_write(handle, big_buffer, sizeof big_buffer) == sizeof big_buffer;
    written = file_write(handle, big_buffer, 0) == 0 && written;  // no truncation at 0 bytes
    check("create and write 40000 bytes",
          handle != no_file && written && file_commit(handle) && file_close(handle));
    handle = file_open("BIG.DAT", FileMode::append);
    check("append", handle != no_file && file_write(handle, "END", 3) == 3 && file_close(handle));
    for (auto& byte : big_buffer) byte = 0;
    handle = file_open("BIG.DAT", FileMode::read);
    int32_t count = file_read(handle, big_buffer, sizeof big_buffer);
    bool intact = count == int32_t(sizeof big_buffer);
    for (int32_t at = 0; intact && at < count; ++at)
        intact = big_buffer[at] == static_cast<uint8_t>(at * 7);
    char tail[8];
    int32_t rest = file_read(handle, tail, sizeof tail);
    check("read back across transfers",
          intact && rest == 3 && same(TextSpan(tail, 3), "END") && file_read(handle, tail, 1) == 0);
    file_close(handle);
    check("open of a missing file fails", file_open("NONE.DAT", FileMode::read) == no_file);
    check("rename",
          file_rename("BIG.DAT", "MOVED.DAT") && file_open("BIG.DAT", FileMode::read) == no_file);
    uint8_t attributes = 0xFF, none_attributes = 0;
    check("attributes",
          file_set_attributes("MOVED.DAT", file_attribute::archive) &&
              file_attributes("MOVED.DAT", &attributes) &&
              (attributes & ~(file_attribute::archive | file_attribute::read_only |
                              file_attribute::hidden | file_attribute::system)) == 0 &&
              !file_attributes("NONE.DAT", &none_attributes) &&
              !file_set_attributes("NONE.DAT", file_attribute::archive));
    check("delete", file_delete("MOVED.DAT") && !file_delete("MOVED.DAT"));
    DiskRoom room, none;
    check("disk room", disk_room('C', &room) && room.cluster_bytes >= 512 &&
                           room.cluster_bytes % 512 == 0 && room.free_clusters > 0 &&
                           !disk_room('Q', &none));
}

void check_lookup() {
    check("locate: the name itself", same(locate_file("BCHECK.COM", "\\SUB"), "BCHECK.COM"));
    check("locate: in a listed directory",
          same(locate_file("INSUB.TXT", "\\NOWHERE;C:\\SUB"), "C:\\SUB\\INSUB.TXT"));
    check("locate: a directory never matches", locate_file("SUB", "\\").empty());
    check("locate: wildcards never match", locate_file("*.COM", "").empty());
    check("environment, any case", same(env_lookup("vdx_check"), "Found It"));
    check("environment, absent", env_lookup("VDX_CHEC").empty());
    check("command tail", same(command_tail(), " tail words"));
    check("boot drive", dos_boot_drive() >= 1 && dos_boot_drive() <= 26);
    check("DOS version", dos_version() >= 330);
    Text255 start_directory = current_directory();
    bool changed = same(start_directory, "C:\\") && set_current_directory("C:\\SUB") &&
                   same(current_directory(), "C:\\SUB");
    const int handle = file_open("INSUB.TXT", FileMode::read);  // by its bare name, there
    if (handle != no_file) file_close(handle);
    check("change to a directory and back", changed && handle != no_file &&
                                                set_current_directory(start_directory) &&
                                                same(current_directory(), "C:\\"));
    check("change to a missing directory",
          !set_current_directory("C:\\NOWHERE") && same(current_directory(), "C:\\"));
}

void check_machine() {
    // The guard's handler clears the break flag and leaves the registers as they were.
    FarAddress before = vector_get(0x1B);
    vector_set(0x1B, break_handler_address());
    bios_data_write(bios_data::break_flag, 0x8F);  // the break flag and the bits it keeps
    uint32_t ax = 0x12345678, bx = 0x9ABCDEF0;
    asm volatile("int $0x1B" : "+a"(ax), "+b"(bx)::"memory");
    vector_set(0x1B, before);
    check("break handler",
          bios_data_read(bios_data::break_flag) == 0x0E && ax == 0x12345678 && bx == 0x9ABCDEF0);

    // A break that the run-time noted just before the program took Ctrl-Break and Ctrl-C over
    // (as the boot lock does first) must not end the program at its next output.
    const FarAddress break_before = vector_get(0x1B), ctrl_c_before = vector_get(0x23);
    vector_set(0x1B, break_handler_address());
    vector_set(0x23, break_handler_address());
    dos_break_pending = 1;
    put_text("");
    check("a break noted before the program took breaks over", dos_break_pending == 0);
    vector_set(0x1B, break_before);
    vector_set(0x23, ctrl_c_before);

    // A key that the BIOS stores (INT 16h 05h) goes into the ring that keyboard_ring names; the
    // wipe drops it and zeroes every word of the ring.
    const auto bios_word = [](uint16_t offset) {
        return dos::far_read16(dos::BIOS_DATA_SEGMENT, offset);
    };
    const KeyboardRing ring = keyboard_ring(bios_word(bios_data::keyboard_buffer_start),
                                            bios_word(bios_data::keyboard_buffer_end));
    dos::Registers key;
    key.ax = 0x0500;
    key.cx = 0x1E61;  // "a" with its scan code
    dos::interrupt<0x16>(key);
    bool stored =
        key.al() == 0 && bios_word(bios_data::keyboard_head) != bios_word(bios_data::keyboard_tail);
    bool found = false;
    for (uint16_t at = ring.first; at < ring.limit; at = static_cast<uint16_t>(at + 2)) {
        found = found || bios_word(at) == 0x1E61;
    }
    keyboard_buffer_wipe();
    bool wiped = bios_word(bios_data::keyboard_head) == bios_word(bios_data::keyboard_tail);
    for (uint16_t at = ring.first; at < ring.limit; at = static_cast<uint16_t>(at + 2)) {
        wiped = wiped && bios_word(at) == 0;
    }
    check("keyboard buffer wipe", stored && found && wiped);

    FarAddress original = vector_get(0x60);
    vector_set(0x60, FarAddress{0x1234, 0x5678});
    check("vector set and get", vector_get(0x60) == FarAddress{0x1234, 0x5678});
    vector_set(0x60, original);
    FarAddress divide = vector_get(0x00);
    vector_set(0x00, FarAddress{0x1111, 0x2222});
    vectors_swap();
    bool swapped = vector_get(0x00) != FarAddress{0x1111, 0x2222};
    vectors_swap();
    check("vectors swap", swapped && vector_get(0x00) == FarAddress{0x1111, 0x2222});
    vector_set(0x00, divide);

    // wait_ms against DOS's clock, which moves in steps of 55 ms: a wrong timer mode would give
    // half or twice the time.
    int32_t start = hundredths_now();
    wait_ms(1000);
    int32_t passed = hundredths_now() - start;
    check("wait_ms 1000", passed >= 92 && passed <= 108);
    start = hundredths_now();
    for (int i = 0; i < 100; ++i) wait_ms(5);
    passed = hundredths_now() - start;
    check("wait_ms 5, 100 times", passed >= 42 && passed <= 58);
    // 2 ms of work before each of 100 steps of 5 ms: the work is taken out of the steps, as
    // between the tones of a sound (added, it would give 700 ms).
    start = hundredths_now();
    for (int i = 0; i < 100; ++i) {
        const uint32_t work_start = dos::timer_clocks();
        while (dos::timer_clocks() - work_start < 2386) {
        }
        wait_ms(5);
    }
    passed = hundredths_now() - start;
    check("wait_ms 5 after 2 ms of work, 100 times", passed >= 42 && passed <= 58);
    // A wait that comes long after the last one is not shortened by it.
    wait_ms(5);
    start = hundredths_now();
    while (hundredths_now() - start < 30) {
    }
    start = hundredths_now();
    wait_ms(500);
    passed = hundredths_now() - start;
    check("wait_ms 500 after 300 ms of work", passed >= 44 && passed <= 56);

    Date today = date_today();
    check("date", today.year >= 2000 && today.month >= 1 && today.month <= 12 && today.day >= 1 &&
                      today.weekday <= 6);
}

void check_command() {
    // A command tail with no blank after /C, as the installer gives it.
    Text255 interpreter = env_lookup("COMSPEC");
    vectors_swap();
    uint16_t code = run_command(interpreter, "/CECHO ran>RAN.TXT");
    vectors_swap();
    int handle = file_open("RAN.TXT", FileMode::read);
    char text[3] = {};
    bool ran =
        handle != no_file && file_read(handle, text, 3) == 3 && same(TextSpan(text, 3), "ran");
    file_close(handle);
    check("run_command", code == 0 && ran);
    check("run_command of a missing program", run_command("C:\\NONE.COM", "") == 2);
}

uint16_t cell(int column, int row) {
    return dos::far_read16(dos::VIDEO_SEGMENT,
                           static_cast<uint16_t>(((row - 1) * screen_columns + column - 1) * 2));
}

void check_screen() {
    set_fore(14);
    set_back(1);
    screen_clear();
    cursor_to(79, 25);
    put_text("AB");
    set_fore(15 + 16);
    put_text("C", 3);  // two blanks first
    check("put_text wraps after column 80 and scrolls past row 25",
          cell(79, 24) == 0x1E41 && cell(80, 24) == 0x1E42 && cell(1, 25) == 0x9F20 &&
              cell(3, 25) == 0x9F43 && cell(4, 25) == 0x1E20 &&
              bios_data_read(bios_data::cursor_column) == 3 &&
              bios_data_read(bios_data::cursor_row) == 24);
    const uint8_t pairs[] = {'x', 0x70, 'y', 0x07};
    put_cells(screen_cells - 1, pairs, 2);
    check("put_cells stops at the last cell", cell(80, 25) == 0x7078 && cell(1, 1) != 0x0779);
    cursor_to(5, 2);
    set_fore(15);
    set_back(0);
    clear_line_end();
    put_line("Z");
    check("clear_line_end and put_line", cell(4, 2) == 0x1E20 && cell(5, 2) == 0x0F5A &&
                                             cell(80, 2) == 0x0F20 &&
                                             bios_data_read(bios_data::cursor_column) == 0 &&
                                             bios_data_read(bios_data::cursor_row) == 2);
}

}  // namespace

void backend_check_main() {
    report = file_open("CHECK.TXT", FileMode::create);
    if (report == no_file) end_program(1);
    check_files();
    check_lookup();
    check_machine();
    check_command();
    check_screen();
    file_close(report);
}

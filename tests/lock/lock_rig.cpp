#include "lock_rig.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/package_files.h"
#include "common/settings.h"
#include "lock/veldrix.h"
#include "platform/pc/dosfs/dosfs.h"

namespace lock_test {

std::string cp437(std::string_view utf8) {
    std::string bytes;
    EXPECT_TRUE(dosfs::utf8_to_cp437(utf8, bytes)) << utf8;
    return bytes;
}

LockRig::LockRig() {
    machine.make_directory("C:\\VDX");
    machine.change_directory("C:\\VDX");
    for (const char* tool : {BATCH, KEYSET_EXE, PROGRAM_A, PROGRAM_B}) {
        machine.write_file(std::string("C:\\VDX\\") + tool, "tool");
    }
    machine.write_file("C:\\VDX\\VELDRIX.LOG", "");
    // The batch: "/C " batch " \"" key "\" " file.
    machine.on_command([this](const testpc::CommandRun& run) -> uint16_t {
        const std::string head = std::string("/C \xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE \"");
        if (run.tail.compare(0, head.size(), head) != 0) return 0;
        size_t key_end = run.tail.find('"', head.size());
        if (key_end == std::string::npos || key_end + 2 > run.tail.size()) return 0;
        std::string key = run.tail.substr(head.size(), key_end - head.size());
        std::string file = run.tail.substr(key_end + 2);
        if (cipher_acts) {
            // As the batch does: an interrupted change is finished or undone first.
            recover_replacement(TextSpan(file.data(), static_cast<int>(file.size())), nullptr);
            cipher_results.push_back(
                cipher_file_in_place(TextSpan(file.data(), static_cast<int>(file.size())),
                                     TextSpan(key.data(), static_cast<int>(key.size()))));
        }
        return 0;
    });
}

void LockRig::write_password_file(const std::string& dos_path, const std::string& plain,
                                  const std::string& key) {
    CipherResult result = write_enciphered_file(
        TextSpan(dos_path.data(), static_cast<int>(dos_path.size())),
        TextSpan(key.data(), static_cast<int>(key.size())),
        reinterpret_cast<const uint8_t*>(plain.data()), static_cast<int32_t>(plain.size()));
    ASSERT_EQ(result, CipherResult::enciphered) << dos_path;
}

void LockRig::configure(const std::string& config, const std::string& password_1,
                        const std::string& password_2) {
    machine.write_file("C:\\VDX\\VELDRIX.CFG", config);
    write_password_file("C:\\VDX\\PW1.DAT", password_1 + "\r\n");
    if (!password_2.empty()) write_password_file("C:\\VDX\\PW2.DAT", password_2 + "\r\n");
}

void LockRig::remove(const std::string& dos_path) {
    machine.file_system().delete_file(dos_path);
}

testpc::Outcome LockRig::run() {
    return machine.run(veldrix_main);
}

std::vector<std::string> LockRig::tails() const {
    std::vector<std::string> all;
    for (const testpc::CommandRun& run : machine.commands()) all.push_back(run.tail);
    return all;
}

ExpectedScreen::ExpectedScreen(uint8_t attribute) {
    chars_.fill(' ');
    attrs_.fill(attribute);
}

void ExpectedScreen::put(int column, int row, const std::string& text, uint8_t attribute) {
    int cell = (row - 1) * 80 + column - 1;
    for (unsigned char byte : text) {
        chars_.at(cell) = byte;
        attrs_.at(cell) = attribute;
        ++cell;
    }
}

void ExpectedScreen::fill_row(int row, int from_column, uint8_t attribute) {
    put(from_column, row, std::string(81 - from_column, ' '), attribute);
}

std::string ExpectedScreen::differences(const testpc::TestMachine& machine) const {
    std::string report;
    int shown = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            int cell = (row - 1) * 80 + column - 1;
            uint8_t ch = machine.char_at(column, row);
            uint8_t attr = machine.attr_at(column, row);
            if (ch == chars_[cell] && attr == attrs_[cell]) continue;
            if (++shown > 12) return report + "...\n";
            char line[96];
            std::snprintf(line, sizeof line, "(%d,%d): %02X/%02X, expected %02X/%02X\n", column,
                          row, ch, attr, chars_[cell], attrs_[cell]);
            report += line;
        }
    }
    return report;
}

ExpectedScreen title_screen(uint8_t cleared) {
    ExpectedScreen screen(cleared);
    const std::string rule(17, '\xC4');
    screen.put(33, 1, rule, 0x0B);
    screen.put(33, 2, "  VELDRIX V 2.0 ", 0x0F);
    screen.put(33, 3, rule, 0x0B);
    screen.put(32, 6, "Password Protection", 0x0F);
    screen.fill_row(7, 1, 0x00);  // the line end after the subtitle, blanked in black
    return screen;
}

void add_password_box(ExpectedScreen& screen, int stars) {
    screen.put(30, 10, cp437("┌─────────────────────┐"), 0x0F);
    screen.put(30, 11, cp437("│                     │"), 0x0F);
    screen.put(31, 11, std::string(21, '\xB1'), 0x01);
    screen.put(30, 12, cp437("└──── 21 Char Max ────┘"), 0x0F);
    screen.put(34, 13, "Enter Password", 0x0F);
    screen.put(31, 11, std::string(stars, '*'), 0x0F);
}

ExpectedScreen unreadable_file_page() {
    ExpectedScreen screen;
    screen.put(38, 10, "Error!", 0x8E);
    screen.put(18, 12, "Password File Cannot Be Read. See VELDRIX.DOC", 0x0F);
    return screen;
}

std::string held_on_unreadable_file(const testpc::TestMachine& machine,
                                    const testpc::Outcome& outcome) {
    if (outcome.kind != testpc::Outcome::out_of_keys) return "the run did not wait for keys";
    if (machine.keys_left() != 0) return "a key was left unread";
    return unreadable_file_page().differences(machine);
}

std::string lines(const std::vector<std::string>& each) {
    std::string all;
    for (const std::string& line : each) all += line + "\r\n";
    return all;
}

std::string time_line(const char* hh_mm_ss) {
    return std::string(35, ' ') + hh_mm_ss + " ";
}

bool keyboard_buffer_wiped(const testpc::TestMachine& machine) {
    const bool empty = machine.bios_byte(bios_data::keyboard_head) ==
                           machine.bios_byte(bios_data::keyboard_tail) &&
                       machine.bios_byte(bios_data::keyboard_head + 1) ==
                           machine.bios_byte(bios_data::keyboard_tail + 1);
    return empty && machine.keyboard_ring_bytes() == std::string(32, '\0');
}

}  // namespace lock_test

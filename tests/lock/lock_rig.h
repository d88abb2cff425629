// A scripted machine with the boot lock installed in C:\VDX: the tools present, the cipher batch
// acted out by the real cipher core on the named file (its recovery first, as the batch does),
// and helpers that read the screen and the log as the boot lock leaves them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/file_cipher.h"
#include "platform/test/test_machine.h"

namespace lock_test {

// CP437 bytes of UTF-8 text (box characters written as they look).
std::string cp437(std::string_view utf8);

constexpr const char* BATCH = "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT";
constexpr const char* PROGRAM_A = "\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM";
constexpr const char* PROGRAM_B = "\xCD\xCD\xCDQ7\xCD\xCD\xCD.COM";
constexpr const char* DEFAULT_KEY = "KESTRA61";

struct LockRig {
    // C:\VDX current, the batch, KEYSET.EXE and both cipher programs present, an empty
    // VELDRIX.LOG (so no first run unless a test removes it), no configuration yet.
    LockRig();

    // VELDRIX.CFG with this content, and PW1.DAT / PW2.DAT enciphered with the default key.
    void configure(const std::string& config, const std::string& password_1,
                   const std::string& password_2 = "");
    // The password file, enciphered with `key`, holding `plain`.
    void write_password_file(const std::string& dos_path, const std::string& plain,
                             const std::string& key = DEFAULT_KEY);
    void remove(const std::string& dos_path);

    testpc::Outcome run();
    std::string log() const { return machine.read_file("C:\\VDX\\VELDRIX.LOG"); }
    // The command tails of the runs, in order.
    std::vector<std::string> tails() const;

    testpc::TestMachine machine;
    std::vector<CipherResult> cipher_results;  // of every acted-out batch run
    bool cipher_acts = true;                   // false: the batch starts but does nothing
};

// The expected screen, built cell by cell and compared with the machine's.
class ExpectedScreen {
  public:
    explicit ExpectedScreen(uint8_t attribute = 0x00);
    // `text` (CP437) from (column, row), each cell in `attribute`.
    void put(int column, int row, const std::string& text, uint8_t attribute);
    void fill_row(int row, int from_column, uint8_t attribute);  // blanks to column 80
    // Every difference, one line each ("" when the screens agree).
    std::string differences(const testpc::TestMachine& machine) const;

  private:
    std::array<uint8_t, 80 * 25> chars_;
    std::array<uint8_t, 80 * 25> attrs_;
};

// The title as show_lock_banner draws it, over a screen cleared in `cleared`.
ExpectedScreen title_screen(uint8_t cleared = 0x00);
// The password box of an entry with `stars` stars, over the title.
void add_password_box(ExpectedScreen& screen, int stars);

// The page that holds the start on a password file that no key reads: "Error!" blinking yellow,
// its line in white, every other cell blank in black.
ExpectedScreen unreadable_file_page();
// Whether a run was held there: it waited for keys (every key typed taken and dropped) with that
// page on the screen, cell by cell ("" when so, else what differs).
std::string held_on_unreadable_file(const testpc::TestMachine& machine,
                                    const testpc::Outcome& outcome);

// Whether the BIOS keyboard buffer is empty (head at the tail) and every byte of its ring zero:
// nothing of the keys read is left there.
bool keyboard_buffer_wiped(const testpc::TestMachine& machine);

// The bytes of the log lines, each followed by CR LF.
std::string lines(const std::vector<std::string>& each);
std::string time_line(const char* hh_mm_ss);

}  // namespace lock_test

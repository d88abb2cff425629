// The boot lock's pages, cell by cell: character and colour of all 2000 cells.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/splash_image.h"
#include "lock/veldrix.h"
#include "lock_rig.h"
#include "platform/platform.h"

namespace lock_test {
namespace {

constexpr uint8_t START_ATTRIBUTE = 0x07;  // the test machine's screen at power-on
constexpr uint16_t CURSOR_START_LINE = 0x61;

TEST(LockPages, FirstTitleClearsInTheStartColoursAndBlanksItsLineEndInBlack) {
    LockRig rig;
    testpc::Outcome outcome = rig.machine.run([] {
        show_lock_banner();
        end_program(0);
    });
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(title_screen(START_ATTRIBUTE).differences(rig.machine), "");
    EXPECT_EQ(rig.machine.cursor_column(), 1);
    EXPECT_EQ(rig.machine.cursor_row(), 7);
}

TEST(LockPages, LaterTitlesClearInBlack) {
    LockRig rig;
    rig.machine.run([] {
        show_lock_banner();
        show_lock_banner();
        end_program(0);
    });
    EXPECT_EQ(title_screen().differences(rig.machine), "");
}

TEST(LockPages, KeyPageWaitsOnItsFieldCell) {
    LockRig rig;
    rig.configure("2\r\n", "one", "two");
    ASSERT_EQ(rig.run().kind, testpc::Outcome::out_of_keys);
    ExpectedScreen screen = title_screen();
    screen.put(33, 12, "Enter Key Number ", 0x0F);
    screen.put(50, 12, "\xB1", 0x0B);
    EXPECT_EQ(screen.differences(rig.machine), "");
    EXPECT_EQ(rig.machine.cursor_column(), 50);
    EXPECT_EQ(rig.machine.cursor_row(), 12);
}

TEST(LockPages, PasswordBoxCoversItsFieldWithOneStarPerKey) {
    struct Case {
        const char* what;
        std::string keys;
        int stars;
    };
    const std::vector<Case> cases = {
        {"no key yet", "", 0},
        {"three keys", "abc", 3},
        {"Backspace is a character", "ab\b", 3},
        {"twenty-one keys fill the field", std::string(21, 'x'), 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.configure("1\r\n", "secret");
        rig.machine.type(c.keys);
        ASSERT_EQ(rig.run().kind, testpc::Outcome::out_of_keys);
        ExpectedScreen screen = title_screen();
        add_password_box(screen, c.stars);
        EXPECT_EQ(screen.differences(rig.machine), "");
        EXPECT_EQ(rig.machine.char_at(52, 11), 0xB3);  // the right edge is never a star
        EXPECT_EQ(rig.machine.cursor_column(), 31 + c.stars);
        EXPECT_EQ(rig.machine.cursor_row(), 11);
    }
}

TEST(LockPages, ExtendedKeyAndBreakEachShowTheirStars) {
    LockRig rig;
    rig.configure("1\r\n", "secret");
    rig.machine.type_extended(0x48);  // Up: two characters
    rig.machine.ctrl_break();         // one character 3
    rig.machine.type("\x03");         // Ctrl-C: one character 3
    ASSERT_EQ(rig.run().kind, testpc::Outcome::out_of_keys);
    ExpectedScreen screen = title_screen();
    add_password_box(screen, 4);
    EXPECT_EQ(screen.differences(rig.machine), "");
}

TEST(LockPages, NotFoundPageNamesTheFileAndStaysAfterTheEnd) {
    LockRig rig;
    rig.configure("1\r\n", "secret");
    rig.remove(std::string("C:\\VDX\\") + PROGRAM_B);
    rig.machine.set_bios_byte(CURSOR_START_LINE, 2);
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    ExpectedScreen screen;
    screen.put(1, 10, std::string(36, ' ') + "Error!", 0x8F);
    screen.put(1, 12, std::string(17, ' ') + PROGRAM_B + " Not Found In Current Directory!", 0x0F);
    EXPECT_EQ(screen.differences(rig.machine), "");
    EXPECT_EQ(rig.machine.cursor_column(), 1);
    EXPECT_EQ(rig.machine.cursor_row(), 24);
    EXPECT_EQ(rig.machine.cursor_start_line(), 2);  // the cursor shape is left alone
    EXPECT_EQ(rig.machine.now_ms(), 2000u);
    EXPECT_TRUE(rig.machine.speaker_changes().empty());
}

TEST(LockPages, NotConfiguredPage) {
    LockRig rig;
    rig.machine.run([] {
        show_lock_banner();
        not_configured_page();
        end_program(0);
    });
    ExpectedScreen screen;
    screen.put(38, 10, "Error!", 0x8E);
    screen.put(17, 12, "Program Has Not Been Configured. Run KEYSET.EXE", 0x0F);
    EXPECT_EQ(screen.differences(rig.machine), "");
}

TEST(LockPages, NotConfiguredEndsOnAClearedScreenWithTheCursorRestored) {
    LockRig rig;  // no VELDRIX.CFG
    rig.machine.set_bios_byte(CURSOR_START_LINE, 2);
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(ExpectedScreen(0x0F).differences(rig.machine), "");
    EXPECT_EQ(rig.machine.cursor_column(), 1);
    EXPECT_EQ(rig.machine.cursor_row(), 1);
    EXPECT_EQ(rig.machine.cursor_start_line(), rig.machine.cursor_end_line() - 1);
    EXPECT_EQ(rig.machine.tones(), (std::vector<testpc::Tone>{{3000, 100}}));
    EXPECT_EQ(rig.machine.now_ms(), 5100u);
}

// The page of a password file that no key reads: one short beep, then it waits for ever; Enter,
// Esc, Ctrl-C, Ctrl-Break and extended keys are taken and dropped, and nothing on it changes.
TEST(LockPages, UnreadablePasswordFilePageHoldsWhateverIsTyped) {
    LockRig rig;
    rig.machine.write_file("C:\\VDX\\VELDRIX.CFG", "1\r\n");
    rig.machine.write_file("C:\\VDX\\PW1.DAT", "\x1aQ7CIPH\x01 cut short");
    rig.machine.type("secret\r\x1b\x03");
    rig.machine.ctrl_break();
    rig.machine.type_extended(0x3B);
    rig.machine.type("\r");
    testpc::Outcome outcome = rig.run();
    EXPECT_EQ(held_on_unreadable_file(rig.machine, outcome), "");
    EXPECT_EQ(rig.machine.tones(), (std::vector<testpc::Tone>{{3000, 100}}));
    EXPECT_EQ(rig.machine.now_ms(), 100u);
    EXPECT_TRUE(g_lock.stored_password_1.empty());
}

// The page sends the owner to the manual, which quotes it and says how to get back in.
TEST(LockPages, TheManualQuotesTheUnreadablePasswordFilePage) {
    std::ifstream in(VELDRIX_MANUAL_SOURCE, std::ios::binary);
    const std::string manual{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const PageLine& line : lock_text::UNREADABLE_PASSWORD_FILE_LINES) {
        EXPECT_NE(manual.find(std::string("\"") + line.text + "\""), std::string::npos)
            << line.text;
    }
    EXPECT_NE(manual.find("When A Password File Cannot Be Read"), std::string::npos);
}

TEST(LockPages, StartingNewLogScreen) {
    LockRig rig;
    rig.machine.run([] {
        show_lock_banner();
        log_new();
        end_program(0);
    });
    ExpectedScreen screen;
    screen.put(28, 11, "Veldrix.Log Not Found...", 0x0F);
    screen.put(28, 12, "   Starting New Log", 0x0E);
    EXPECT_EQ(screen.differences(rig.machine), "");
    EXPECT_EQ(rig.machine.cursor_column(), 1);
    EXPECT_EQ(rig.machine.cursor_row(), 14);
    // The splash beep and its stillness, the beep of this screen, then 3 s.
    EXPECT_EQ(rig.machine.tones(),
              (std::vector<testpc::Tone>{{3000, 100}, {0, 4050}, {3000, 100}}));
    EXPECT_EQ(rig.machine.now_ms(), 100u + 4050 + 100 + 3000);
}

TEST(LockPages, AlarmBannerBlinksInRowsNineToFourteen) {
    LockRig rig;
    rig.machine.run([] {
        show_lock_banner();
        show_alarm_banner();
        end_program(0);
    });
    const std::vector<std::pair<int, std::string>> banner = {
        {25, "─╥─ ╥    ╥    ╥──┐ ╓──┐ ╓──┐ ╥"},
        {26, "║  ║    ║    ╟─   ║ ─┐ ╟──┤ ║"},
        {25, "─╨─ ╨──┘ ╨──┘ ╨──┘ ╙──┘ ╨  ┴ ╨──┘"},
        {22, "╓──┐ ╓─╥─┐ ╓─╥─┐ ╥──┐ ╓─╥─┐ ╥──┐ ╓─╥─┐"},
        {22, "╟──┤   ║     ║   ╟─   ║ ║ │ ╟──┘   ║"},
        {22, "╨  ┴   ╨     ╨   ╨──┘ ╨ ╨ ┴ ╨      ╨"},
    };
    ExpectedScreen screen;
    for (size_t i = 0; i < banner.size(); ++i) {
        std::string line = std::string(banner[i].first, ' ') + cp437(banner[i].second);
        ASSERT_LE(line.size(), 60u);
        line.resize(60, ' ');
        screen.put(1, 9 + static_cast<int>(i), line, 0x8B);
    }
    EXPECT_EQ(screen.differences(rig.machine), "");
    EXPECT_EQ(rig.machine.cursor_column(), 1);
    EXPECT_EQ(rig.machine.cursor_row(), 16);
}

// The splash picture, as its rows are meant to look.
const std::vector<std::pair<int, std::string>> SPLASH_LETTERING = {
    {7, "                  ┬   ┬ ┌──── ┬     ┬───┐ ┬───┐ ──┬── └┐  ┌┘"},
    {8, "                  └┐ ┌┘ ├──   │     │   │ ├──┬┘   │     ├┤  "},
    {9, "                   └─┘  └──── └──── ┴───┘ ┴  └─ ──┴── ┌┘  └┐"},
    {11, "           ┬   ┬ ┌──── ┬───┐ ┌──── ──┬── ┌───┐ ┬┐  ┬  ┌───┐     ┌───┐"},
    {12, "           └┐ ┌┘ ├──   ├──┬┘ └───┐   │   │   │ │└┐ │  ┌───┘     │ / │"},
    {13, "            └─┘  └──── ┴  └─ ────┘ ──┴── └───┘ ┴ └─┘  └────  o  └───┘"},
};

// The image as 2000 (character, attribute) cells, from the lettering and the band colours.
std::vector<std::pair<uint8_t, uint8_t>> expected_splash_cells() {
    std::vector<std::pair<uint8_t, uint8_t>> cells(2000, {' ', 0x0F});
    for (const auto& [row, utf8] : SPLASH_LETTERING) {
        std::string bytes = cp437(utf8);
        for (size_t i = 0; i < bytes.size(); ++i) cells[(row - 1) * 80 + i].first = bytes[i];
    }
    struct Run {
        int row, first, last;
        uint8_t attribute;
    };
    for (Run run : {Run{7, 19, 60, 4}, Run{9, 19, 60, 1}, Run{11, 12, 59, 4}, Run{11, 65, 69, 4},
                    Run{13, 13, 69, 1}}) {
        for (int column = run.first; column <= run.last; ++column) {
            cells[(run.row - 1) * 80 + column - 1].second = run.attribute;
        }
    }
    return cells;
}

TEST(LockPages, SplashImageHoldsItsLetteringInTheBandsOnly) {
    const auto cells = expected_splash_cells();
    struct {
        uint8_t pairs[4000];
    } picture;  // the rows as the lock makes them, one after the other
    for (int row = 1; row <= 25; ++row) {
        const SplashRow cells_of_row = splash_row(row);
        for (int at = 0; at < 160; ++at)
            picture.pairs[(row - 1) * 160 + at] = cells_of_row.pairs[at];
    }
    for (int cell = 0; cell < 2000; ++cell) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(picture.pairs[2 * cell], cells[cell].first);
        EXPECT_EQ(picture.pairs[2 * cell + 1], cells[cell].second);
        if (cell % 80 == 79) {
            EXPECT_EQ(picture.pairs[2 * cell], ' ');  // column 80 is blank in every row
        }
    }
    // The bands stay within their columns.
    for (int row : {7, 8}) {
        EXPECT_NE(picture.pairs[2 * ((row - 1) * 80 + 18)], ' ') << row;
    }
    EXPECT_NE(picture.pairs[2 * ((7 - 1) * 80 + 59)], ' ');
}

TEST(LockPages, SplashStandsOneCellRightAndDownAndStopsAtTheLastCell) {
    LockRig rig;
    testpc::Outcome outcome = rig.machine.run([] {
        show_lock_banner();
        show_splash();
        end_program(0);
    });
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    const auto image = expected_splash_cells();
    ExpectedScreen screen;  // row 1 and column 1 of row 2 keep the black blanks of the clear
    for (int cell = 81; cell < 2000; ++cell) {
        const auto& [ch, attr] = image[cell - 81];
        screen.put(cell % 80 + 1, cell / 80 + 1, std::string(1, static_cast<char>(ch)), attr);
    }
    EXPECT_EQ(screen.differences(rig.machine), "");
    // The word VELDRIX begins at screen column 20 of row 8; the image's cell 1919 (row 24,
    // column 80) and its row 25 are the 81 cells that are never written.
    EXPECT_EQ(rig.machine.char_at(20, 8), 0xC2);
    EXPECT_EQ(rig.machine.attr_at(20, 8), 0x04);
    EXPECT_EQ(rig.machine.attr_at(80, 25), 0x0F);
    EXPECT_EQ(rig.machine.attr_at(80, 1), 0x00);
    EXPECT_EQ(rig.machine.cursor_column(), 1);  // where the clear put it: the cells move no cursor
    EXPECT_EQ(rig.machine.cursor_row(), 1);
    EXPECT_EQ(rig.machine.tones(), (std::vector<testpc::Tone>{{3000, 100}}));
    EXPECT_EQ(rig.machine.now_ms(), 4150u);
}

}  // namespace
}  // namespace lock_test

// The manual question and printing, the KEYSET run, the summary, the countdown and the restart.
#include "settler_fixture.h"

namespace settler_test {
namespace {

const std::string LINE_PREFIX(37, ' ');

TEST_F(SettlerTest, ManualQuestionWaitsWithTheCursorOnTheMark) {
    machine.type("\r\r\r\r");
    ASSERT_EQ(run_settler().kind, testpc::Outcome::out_of_keys);
    expect_cells(23, 12, "Do You Want To Print Users Manual? ", attribute(15));
    expect_cells(58, 12, "\xB1", attribute(11));
    EXPECT_EQ(machine.cursor_column(), 58);
    EXPECT_EQ(machine.cursor_row(), 12);
    EXPECT_NE(machine.cursor_start_line(), 32);
}

// Only Y, y, N and n answer; an extended key counts by its second byte (Shift+F6 gives "Y").
TEST(ManualQuestion, OnlyYesAndNoLettersAnswer) {
    struct Case {
        std::string keys;
        int extended_after;  // scan code typed after `keys`, or -1
        std::string then;
        bool answered, printed;
    };
    const std::vector<Case> cases = {
        {"n", -1, "", true, false},
        {"N", -1, "", true, false},
        {"\rxq 1\x1b"
         "Y",
         -1, "\r", true, true},
        {"y", -1, "\r", true, true},
        {"", 0x59, "\r", true, true},
        {"", 0x31, "n", true, false},
        {"\rj", 0x3B, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + " " + std::to_string(c.extended_after));
        SettlerRig rig;
        rig.machine.type("\r\r\r\r" + c.keys);
        if (c.extended_after >= 0)
            rig.machine.type_extended(static_cast<uint8_t>(c.extended_after));
        rig.machine.type(c.then);
        rig.run_settler();
        EXPECT_EQ(rig.dos.keyset_dirs.size(), c.answered ? 1u : 0u);
        EXPECT_EQ(rig.dos.printed, c.printed ? "contents of VELDRIX.DOC\r\n" : "");
    }
}

TEST_F(SettlerTest, PrinterPageWaitsForEnterWithTheEchoHidden) {
    machine.type("\r\r\r\ry");
    ASSERT_EQ(run_settler().kind, testpc::Outcome::out_of_keys);
    expect_cells(23, 12, "Ensure That Printer Is On And On Line", attribute(15));
    expect_cells(31, 21, "Hit Enter To Continue", attribute(30));
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(machine.attr_at(column, 22), 0);
    EXPECT_TRUE(dos.printed.empty());
    // A beep marks the page.
    std::vector<testpc::Tone> tones = machine.tones();
    ASSERT_GE(tones.size(), 2u);
    EXPECT_EQ(tones[tones.size() - 1], (testpc::Tone{3000, 100}));
}

TEST_F(SettlerTest, ManualIsTypedToPrnFromTheInstallationDirectoryUnderThePrintingPage) {
    std::string printing_row;
    uint8_t printing_attr = 0;
    std::string type_directory;
    dos.observe = [&](const testpc::CommandRun& run) {
        if (run.tail.find("TYPE") == std::string::npos) return;
        printing_row = machine.row_text(12);
        printing_attr = machine.attr_at(37, 12);
        type_directory = run.current_directory;
    };
    machine.type("\r\r\r\ryTYPED\r");
    ASSERT_EQ(run_settler().kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(printing_row, std::string(36, ' ') + "Printing..." + std::string(33, ' '));
    EXPECT_EQ(printing_attr, attribute(31));
    EXPECT_EQ(type_directory, "C:\\VDX");
    EXPECT_EQ(dos.printed, "contents of VELDRIX.DOC\r\n");
    EXPECT_EQ(dos.keyset_dirs, std::vector<std::string>{"C:\\VDX"});
}

TEST(Keyset, RunsInTheInstallationDirectoryOfTheTargetDrive) {
    SettlerRig rig;
    rig.machine.add_drive('D');
    rig.machine.type("\rD\rTOOLS\r\rn");
    ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(rig.dos.keyset_dirs, std::vector<std::string>{"D:\\TOOLS"});
    EXPECT_EQ(rig.machine.read_file("D:\\TOOLS\\VELDRIX.CFG"), "1\r\n");
}

// The summary names each start-up file and the lines added to it, the start batch's first under
// their own words, then the configuration file's, each line from column 38; "renamed" only for a
// file of the user's that is kept; the floppy warning two rows below, never lower than row 20.
TEST(Summary, NamesEachFileAndTheLinesAddedToIt) {
    const std::string old_batch =
        "  Your old AUTOEXEC.BAT file was renamed AUTOEXEC.VDX and the following lines";
    const std::string added_batch = "  were added to your new AUTOEXEC.BAT file:";
    const std::string old_config =
        "  Your old CONFIG.SYS file was renamed CONFIG.VDX and the following lines";
    const std::string added_config = "  were added to your new CONFIG.SYS file:";
    const std::string new_config =
        "  No old CONFIG.SYS file was kept: the following lines were written into";
    const std::string your_config = "  your new CONFIG.SYS file:";
    const std::string at_38(37, ' ');
    const std::string install = at_38 + "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX";
    struct Case {
        const char* what;
        const char* keys;  // the destination answers
        uint16_t dos_version;
        const char* old_config;         // nullptr: none
        std::vector<std::string> rows;  // from row 7, blanks at the end left out
        int warning_row;
    };
    const Case cases[] = {
        {"the defaults, DOS 3.30",
         "\r\r\r",
         330,
         nullptr,
         {old_batch, added_batch, "", at_38 + "@ECHO OFF", at_38 + "CD\\VDX", at_38 + "VELDRIX",
          at_38 + "CD\\"},
         16},
        {"another drive, DOS 3.30",
         "D\r\r\r",
         330,
         nullptr,
         {old_batch, added_batch, "", at_38 + "@ECHO OFF", at_38 + "D:", at_38 + "CD\\VDX",
          at_38 + "VELDRIX", at_38 + "C:", at_38 + "CD\\"},
         18},
        {"booting from D:, which has no AUTOEXEC.BAT",
         "\rLOCK\rD\r",
         330,
         nullptr,
         {"  No old AUTOEXEC.BAT file was kept: the following lines were written into",
          "  your new AUTOEXEC.BAT file:", "", at_38 + "@ECHO OFF",
          at_38 + "C:", at_38 + "CD\\LOCK", at_38 + "VELDRIX", at_38 + "D:", at_38 + "CD\\"},
         18},
        {"DOS 6.22, no CONFIG.SYS",
         "\r\r\r",
         622,
         nullptr,
         {old_batch, added_batch, "", at_38 + "@ECHO OFF", at_38 + "CD\\VDX", at_38 + "VELDRIX",
          at_38 + "CD\\", "", new_config, your_config, at_38 + "SWITCHES=/N", install},
         20},
        {"DOS 6.22, another drive",
         "D\r\r\r",
         622,
         nullptr,
         {old_batch, added_batch, "", at_38 + "@ECHO OFF", at_38 + "D:", at_38 + "CD\\VDX",
          at_38 + "VELDRIX", at_38 + "C:", at_38 + "CD\\", new_config, your_config,
          at_38 + "SWITCHES=/N", at_38 + "INSTALL=D:\\VDX\\VELDRIX.EXE /BOOT D:\\VDX"},
         20},
        {"a SWITCHES line with /N last",
         "\r\r\r",
         622,
         "FILES=30\r\nswitches = /f /n\r\n",
         {old_batch, added_batch, "", at_38 + "@ECHO OFF", at_38 + "CD\\VDX", at_38 + "VELDRIX",
          at_38 + "CD\\", "", old_config, added_config, install},
         20},
        {"a SWITCHES line without /N",
         "\r\r\r",
         622,
         "SWITCHES=/F\r\n",
         {old_batch, added_batch, "", at_38 + "@ECHO OFF", at_38 + "CD\\VDX", at_38 + "VELDRIX",
          at_38 + "CD\\", "", old_config, added_config, install,
          at_38 + "/N at the end of each SWITCHES line"},
         20},
        {"an INSTALL= line too wide for column 38",
         "\rVELDRIX2\r\r",
         622,
         nullptr,
         {old_batch, added_batch, "", at_38 + "@ECHO OFF", at_38 + "CD\\VELDRIX2",
          at_38 + "VELDRIX", at_38 + "CD\\", "", new_config, your_config, at_38 + "SWITCHES=/N",
          std::string(30, ' ') + "INSTALL=C:\\VELDRIX2\\VELDRIX.EXE /BOOT C:\\VELDRIX2"},
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        rig.machine.add_drive('D');
        rig.machine.set_dos_version(c.dos_version);
        if (c.old_config) rig.machine.write_file("C:\\CONFIG.SYS", c.old_config);
        rig.machine.type(std::string("\r") + c.keys + "n");
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::out_of_keys);
        for (int row = 7; row < c.warning_row; ++row) {
            const size_t at = static_cast<size_t>(row - 7);
            std::string expected = at < c.rows.size() ? c.rows[at] : "";
            expected.resize(80, ' ');
            EXPECT_EQ(rig.text_at(1, row, 80), expected) << "row " << row;
            for (int column = 1; column <= 80; ++column) {
                if (expected[column - 1] != ' ') {
                    EXPECT_EQ(rig.machine.attr_at(column, row), attribute(15));
                }
            }
        }
        rig.expect_cells(26, c.warning_row, "Remove Any Floppies From Drives", attribute(14));
        rig.expect_cells(31, 21, "Hit Enter To Continue", attribute(31));
        for (int column = 1; column <= 80; ++column) EXPECT_EQ(rig.machine.attr_at(column, 22), 0);
        EXPECT_EQ(rig.machine.cursor_start_line(), 32);
    }
}

// Six numbers with a beep and a second each, then one long tone; the 0 stays on the screen. The
// disks are flushed after the last tone, right before the restart (whose jump to the BIOS passes
// by a disk cache's own flush).
TEST_F(SettlerTest, CountdownFromFiveToZeroThenTheRestart) {
    // What row 14 shows from column 42 as each tone starts.
    struct Shot {
        uint8_t digit, digit_attr, after;
    };
    std::vector<Shot> shots;
    int flushes_by_the_last_tone = 0;
    machine.on_speaker_change([&](const testpc::SpeakerChange& change) {
        flushes_by_the_last_tone = machine.disk_flushes();
        if (change.hz == 0) return;
        shots.push_back(
            {machine.char_at(42, 14), machine.attr_at(42, 14), machine.char_at(43, 14)});
    });
    type_default_installation();
    testpc::Outcome outcome = run_settler();
    ASSERT_GE(shots.size(), 7u);
    const std::vector<Shot> countdown(shots.end() - 7, shots.end());
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("tone " + std::to_string(i + 1));
        // Each beep sounds under its number; the final tone under the 0 that stays.
        EXPECT_EQ(countdown[i].digit, '0' + (i < 6 ? 5 - i : 0));
        EXPECT_EQ(countdown[i].digit_attr, attribute(15));
        EXPECT_EQ(countdown[i].after, ' ');
    }
    // The beep before the countdown marks the destination page, not this one.
    EXPECT_NE(shots[shots.size() - 8].digit, '5');

    ASSERT_EQ(outcome.kind, testpc::Outcome::rebooted);
    EXPECT_TRUE(machine.warm_start_flag_set());
    EXPECT_GT(machine.disk_flushes(), flushes_by_the_last_tone);

    std::vector<testpc::Tone> tones = machine.tones();
    ASSERT_GE(tones.size(), 13u);
    std::vector<testpc::Tone> last(tones.end() - 13, tones.end());
    std::vector<testpc::Tone> expected;
    for (int i = 0; i < 6; ++i) {
        expected.push_back({3000, 100});
        expected.push_back({0, 1000});
    }
    expected.push_back({3000, 1000});
    EXPECT_EQ(last, expected);
    // Before the first number: the reboot page shows for 1000 ms after the summary's Enter.
    EXPECT_EQ(tones[tones.size() - 14].hz, 0);

    expect_cells(23, 12, "Your PC Will Be Rebooted At This Time", attribute(14));
    expect_cells(42, 14, "0", attribute(15));
    EXPECT_EQ(machine.char_at(43, 14), ' ');
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(machine.attr_at(column, 15), 0);
    // The old file had two lines: the early end waits 3000 ms after the final tone.
    EXPECT_EQ(machine.now_ms() - machine.speaker_changes().back().at_ms, 3000u);
}

TEST_F(SettlerTest, LongOldFileRestartsRightAfterTheFinalTone) {
    std::string old;
    for (int i = 1; i <= 20; ++i) old += "REM " + std::to_string(i) + "\r\n";
    machine.write_file("C:\\AUTOEXEC.BAT", old);
    int flushes_by_the_last_tone = 0;
    machine.on_speaker_change(
        [&](const testpc::SpeakerChange&) { flushes_by_the_last_tone = machine.disk_flushes(); });
    type_default_installation();
    ASSERT_EQ(run_settler().kind, testpc::Outcome::rebooted);
    EXPECT_EQ(machine.now_ms(), machine.speaker_changes().back().at_ms);
    EXPECT_GT(machine.disk_flushes(), flushes_by_the_last_tone);  // right before the restart
}

// Every wait and tone of a whole run on the virtual clock: the beeps of the title and the
// questions, 2000 ms after the copy, 4000 ms before the summary, 1000 ms before its Enter is read,
// 1000 ms on the reboot page, six beeps a second apart, the final tone, and 3000 ms more after an
// early end.
TEST(Timeline, WaitsAndTonesOfAWholeRun) {
    struct Case {
        const char* what;
        int old_lines;
        const char* manual_answer;
        uint32_t printer_beep_ms;  // 0: no printing
        uint32_t end_ms;
    };
    const Case cases[] = {
        {"short old file", 2, "n", 0, 18800},
        {"long old file", 20, "n", 0, 15800},
        {"manual printed", 2, "y\r", 2200, 18900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlerRig rig;
        std::string old;
        for (int i = 0; i < c.old_lines; ++i) old += "REM\r\n";
        rig.machine.write_file("C:\\AUTOEXEC.BAT", old);
        rig.type_default_installation(c.manual_answer);
        ASSERT_EQ(rig.run_settler().kind, testpc::Outcome::rebooted);

        std::vector<testpc::SpeakerChange> expected = {{0, 3000}, {100, 0}, {100, 3000}, {200, 0}};
        uint32_t shift = 0;
        if (c.printer_beep_ms) {
            expected.push_back({c.printer_beep_ms, 3000});
            expected.push_back({c.printer_beep_ms + 100, 0});
            shift = 100;
        }
        uint32_t first_number_ms = 200 + shift + 2000 + 4000 + 1000 + 1000;
        for (uint32_t k = 0; k < 6; ++k) {
            expected.push_back({first_number_ms + 1100 * k, 3000});
            expected.push_back({first_number_ms + 1100 * k + 100, 0});
        }
        expected.push_back({first_number_ms + 6600, 3000});
        expected.push_back({first_number_ms + 7600, 0});
        EXPECT_EQ(rig.machine.speaker_changes(), expected);
        EXPECT_EQ(rig.machine.now_ms(), c.end_ms);
    }
}

}  // namespace
}  // namespace settler_test

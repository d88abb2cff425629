// The simulated PC as a whole, through the launcher, with PROBE.EXE as the program under way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/pc_fixture.h"
#include "platform/machine_contract.h"

namespace {

// The probe takes BIOS data offsets in decimal: the first and last byte of the intra-applications
// area.
constexpr int AREA_FIRST = 240, AREA_LAST = 255;
static_assert(AREA_FIRST == bios_data::intra_application_area &&
              AREA_LAST == AREA_FIRST + bios_data::intra_application_bytes - 1);

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SimulatedPc : public testing::Test {
  protected:
    void SetUp() override { pc_.install_program(PROBE_PROGRAM, "C:\\PROBE.EXE"); }
    std::string row(int number) { return pc_.screen().row_text(number); }
    e2e::Pc pc_;
};

TEST_F(SimulatedPc, ScreenOfAProgramSurvivesItsEnd) {
    e2e::RunResult result = pc_.run("PROBE f:14 b:1 g:3,2 t:Hello f:27 t:! e:7");
    EXPECT_EQ(result.exit_code, 7) << result.errors;
    e2e::Screen screen = pc_.screen();
    EXPECT_TRUE(screen.shows(3, 2, "Hello", 0x1E));
    EXPECT_TRUE(screen.shows(8, 2, "!", 0x9B));  // light cyan + blink on blue
    EXPECT_TRUE(screen.shows(1, 1, std::string(80, ' '), 0x07));
    // A later look shows the same: the screen is kept in the machine folder.
    EXPECT_EQ(pc_.screen().rows, screen.rows);
}

TEST_F(SimulatedPc, StartColoursComeFromTheCellUnderTheCursorWithoutBlink) {
    pc_.run("PROBE f:30 b:2 t:AB g:2,1 x:C:\\PROBE.EXE|t:C");
    e2e::Screen screen = pc_.screen();
    EXPECT_TRUE(screen.shows(1, 1, "A", 0xAE));  // the parent's blinking yellow on green
    EXPECT_TRUE(screen.shows(2, 1, "C", 0x2E));  // the child's: the same colours, no blink
}

TEST_F(SimulatedPc, DirectoryThatAChildSelectsStaysSelected) {
    pc_.make_directory("C:\\VDX\\SUB");
    pc_.add_drive('D');
    pc_.run("PROBE x:C:\\PROBE.EXE|cd:VDX\\SUB d x:C:\\PROBE.EXE|cd:D:\\ d");
    EXPECT_EQ(row(1).substr(0, 26), "=0 C:\\VDX\\SUB=0 C:\\VDX\\SUB");
}

TEST_F(SimulatedPc, KeysTypedForAChildWaitForIt) {
    e2e::RunResult result = pc_.run("PROBE k x:C:\\PROBE.EXE|k~k k", "abcd");
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(row(1).substr(0, 16), "97 98 99 =0 100 ");
}

// Keys read stay in the BIOS keyboard buffer as words until the ring comes round; the wipe
// zeroes the ring and leaves the head at the tail, and the keys that come later are read as ever.
TEST_F(SimulatedPc, TheKeyboardBufferWipeLeavesNothingOfTheKeysRead) {
    const auto word_at = [this](uint16_t offset) {
        return pc_.bios_byte(offset) | pc_.bios_byte(offset + 1) << 8;
    };
    pc_.run("PROBE k k", "ab");
    EXPECT_EQ(pc_.bios_byte(bios_data::keyboard_first), 'a');
    EXPECT_EQ(pc_.bios_byte(bios_data::keyboard_first + 2), 'b');

    e2e::RunResult result = pc_.run("PROBE k k K k", "abc");
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(row(1).substr(0, 9), "97 98 99 ");
    // Power-on left the buffer at its start: a, b and c went into its first three words, c with
    // the scan code of its US key.
    for (uint16_t at = bios_data::keyboard_first; at < bios_data::keyboard_limit; ++at) {
        const int third_word = at - (bios_data::keyboard_first + 4);
        EXPECT_EQ(pc_.bios_byte(at), third_word == 0 ? 'c' : third_word == 1 ? 0x2E : 0) << at;
    }
    EXPECT_EQ(word_at(bios_data::keyboard_head), word_at(bios_data::keyboard_tail));
    EXPECT_EQ(word_at(bios_data::keyboard_head), bios_data::keyboard_first + 6);
}

TEST_F(SimulatedPc, CursorPositionAndShapeStayInTheBiosDataArea) {
    pc_.run("PROBE g:7,3 h");
    EXPECT_EQ(pc_.bios_byte(0x50), 6);
    EXPECT_EQ(pc_.bios_byte(0x51), 2);
    EXPECT_EQ(pc_.bios_byte(0x61), 32);  // hidden: start line 32
    EXPECT_EQ(pc_.bios_byte(0x60), 7);
    EXPECT_EQ(pc_.bios_byte(0x72), 0);  // no warm start asked for
}

TEST_F(SimulatedPc, ExtendedKeysComeAsZeroThenScanCode) {
    pc_.run("PROBE k k k k k",
            "\x1b[A\x1b"
            "a\x1b");
    EXPECT_EQ(row(1).substr(0, 15), "0 72 0 30 27   ");
}

TEST_F(SimulatedPc, EndOfInputPowersTheWholeChainOff) {
    e2e::RunResult result = pc_.run("PROBE k x:C:\\PROBE.EXE|k~k t:parent", "ab");
    EXPECT_TRUE(result.powered_off);
    EXPECT_EQ(result.exit_code, 124);
    std::string shown = row(1);
    EXPECT_EQ(shown.substr(0, 6), "97 98 ");
    EXPECT_EQ(shown.find("parent"), std::string::npos);
    EXPECT_EQ(shown.find('='), std::string::npos);  // the parent never went on after its child
}

TEST_F(SimulatedPc, CtrlBreakEndsAProgramWithoutGuardAt255) {
    e2e::RunResult result = pc_.run("PROBE k t:x k t:never", "a\x1c");
    EXPECT_EQ(result.exit_code, 255) << result.errors;
    EXPECT_EQ(row(1).substr(0, 8), "97 x^C  ");
    EXPECT_EQ(row(1).find("never"), std::string::npos);
}

TEST_F(SimulatedPc, CtrlBreakUnderTheGuardIsTheKeyThree) {
    e2e::RunResult result = pc_.run("PROBE t:a k G k k e:5", "b\x1cz");
    EXPECT_EQ(result.exit_code, 5) << result.errors;
    EXPECT_EQ(row(1).substr(0, 12), "a98 3 122   ");
}

TEST_F(SimulatedPc, BreakFlagAfterTheHandlerThatHeldInterrupt1Bh) {
    struct Case {
        const char* line;
        uint8_t flag_after;
    };
    const Case CASES[] = {
        {"PROBE y:113=127 G k e:0", 0x0E},  // the guard keeps bits 1 to 3 only
        {"PROBE y:113=14 G k e:0", 0x0E},
        {"PROBE y:113=113 G k e:0", 0x00},
        {"PROBE y:113=5 k", 0x85},  // the run-time's handler leaves the flag as the BIOS set it
    };
    for (const Case& c : CASES) {
        pc_.run(c.line, "\x1c");
        EXPECT_EQ(pc_.bios_byte(0x71), c.flag_after) << c.line;
    }
}

TEST_F(SimulatedPc, CtrlBreakTypedForAChildEndsOnlyTheChild) {
    // The guard is swapped out while the child runs; the child's own run-time handler ends it.
    e2e::RunResult result = pc_.run("PROBE G S x:C:\\PROBE.EXE|k~t:child S k", "\x1cq");
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(row(1).substr(0, 2), "^C");
    EXPECT_EQ(row(2).substr(0, 7), "=0 113 ");
}

TEST_F(SimulatedPc, ProgramEndingBetweenSwapsPutsBackItsStartVectors) {
    // The child ends between its two swaps: the parent's own break handler must be in force
    // again, not the child's (which would leave the parent deaf to a Ctrl-Break).
    e2e::RunResult result = pc_.run("PROBE x:C:\\PROBE.EXE|S~e:4 k t:never", "\x1c");
    EXPECT_EQ(result.exit_code, 255) << result.errors;
    EXPECT_EQ(row(1).substr(0, 5), "=0 ^C");
    EXPECT_EQ(row(1).find("never"), std::string::npos);
}

TEST_F(SimulatedPc, ReadLineEditing) {
    pc_.run("PROBE L L L L",
            "abc\bd\x1b-xy\r"
            "hello\r"
            "\x06\r"
            "\x04\x04Z\x01q\x13r\r");
    e2e::Screen screen = pc_.screen();
    EXPECT_EQ(screen.row_text(1).substr(0, 3), "-xy");
    EXPECT_EQ(screen.row_text(2).substr(0, 10), "[-xy]hello");
    EXPECT_EQ(screen.row_text(3).substr(0, 12), "[hello]hello");
    EXPECT_EQ(screen.row_text(4).substr(0, 8), "[hello]r");
    EXPECT_EQ(screen.row_text(5).substr(0, 4), "[r] ");
}

TEST_F(SimulatedPc, ReadLineRubsOutAcrossTheRowItsEchoWrappedFrom) {
    pc_.run("PROBE g:79,1 L", "abc\b\b\r");
    e2e::Screen screen = pc_.screen();
    EXPECT_TRUE(screen.shows(79, 1, "a ", 0x07));
    EXPECT_EQ(screen.row_text(2).substr(0, 4), "[a] ");
}

TEST_F(SimulatedPc, SpeakerLogOnTheVirtualClock) {
    pc_.run("PROBE s:440 w:250 s:880 w:100 o w:50 s:440 s:440 o o");
    EXPECT_EQ(pc_.speaker_log(),
              (std::vector<std::string>{"0 440", "250 880", "350 off", "400 440", "400 off"}));
}

TEST_F(SimulatedPc, VirtualClockIsSharedByAllPrograms) {
    pc_.run("PROBE T w:1500 x:C:\\PROBE.EXE|w:86400000~T");
    EXPECT_EQ(row(1).substr(0, 50), "1994-03-07 09:05:07.00 11994-03-08 09:05:08.50 2=0");
    pc_.set_host_env("VELDRIX_PC_CLOCK", "virtual@2001-12-31T23:59:59");
    pc_.run("PROBE w:1010 T");
    EXPECT_EQ(row(1).substr(0, 24), "2002-01-01 00:00:00.01 2");
}

TEST_F(SimulatedPc, WarmRestartEndsTheRun) {
    e2e::RunResult result = pc_.run("PROBE t:before x:C:\\PROBE.EXE|r t:after");
    EXPECT_TRUE(result.restarted);
    EXPECT_EQ(pc_.bios_byte(0x72), 0x34);
    EXPECT_EQ(pc_.bios_byte(0x73), 0x12);
    EXPECT_EQ(row(1).substr(0, 6), "before");
    EXPECT_EQ(row(1).find("after"), std::string::npos);
}

TEST_F(SimulatedPc, DosEnvironmentAndStartErrors) {
    pc_.write_file("C:\\DATA.TXT", "not a program");
    // A DOS file that looks like a host script must never run on the host.
    pc_.write_file("C:\\SCRIPT.COM", "#!/bin/sh\necho ran > ran.txt\n");
    pc_.run(
        "PROBE E:COMSPEC E:comspec E:NONE x:C:\\NOPE.EXE x:C:\\NODIR\\X.EXE x:C:\\DATA.TXT "
        "x:SCRIPT.COM");
    EXPECT_EQ(row(1).substr(0, 48), "<C:\\COMMAND.COM><C:\\COMMAND.COM><>=2 =3 =11 =11 ");
}

// A failed file operation gives its empty result and nothing else: later operations and the
// screen go on working.
TEST_F(SimulatedPc, FileFailuresAffectOnlyTheirOwnOperation) {
    pc_.make_directory("C:\\VDX");
    pc_.write_file("C:\\VDX\\OLD.TXT", "old");
    pc_.run(
        "PROBE F:MISSING.TXT A:MISSING.TXT=x W:NODIR\\NEW.TXT=x W:VDX=x D:MISSING.TXT "
        "W:new.txt=abc A:NEW.TXT=_de F:New.Txt");
    EXPECT_EQ(row(1).substr(0, 30), "<none>A!W!W!D!WA<abc de>      ");
    pc_.run(
        "PROBE R:NEW.TXT=VDX R:NEW.TXT=OLD.TXT cd:VDX F:OLD.TXT R:OLD.TXT=KEPT.TXT "
        "F:\\OLD.TXT D:\\OLD.TXT F:\\OLD.TXT F:KEPT.TXT");
    EXPECT_EQ(row(1).substr(0, 46), "R!R<old>R<abc de>D<none><old>                 ");
    EXPECT_EQ(pc_.read_file("C:\\VDX\\KEPT.TXT"), "old");
    EXPECT_FALSE(pc_.file_exists("C:\\OLD.TXT"));
}

// The programs' file operations take "." and ".." in their paths as DOS does.
TEST_F(SimulatedPc, FileOperationsResolveDotAndDotDot) {
    pc_.make_directory("C:\\VDX");
    pc_.write_file("C:\\NOTE.TXT", "note");
    pc_.run("PROBE cd:VDX F:..\\NOTE.TXT F:C:\\VDX\\..\\NOTE.TXT F:B:\\..\\NOTE.TXT");
    EXPECT_EQ(row(1).substr(0, 20), "<note><note><none>  ");
    pc_.run(
        "PROBE cd:VDX R:.\\..\\NOTE.TXT=C:\\VDX\\..\\MEMO.TXT W:..\\VDX\\.\\NEW.TXT=x "
        "D:..\\MEMO.TXT d");
    EXPECT_EQ(row(1).substr(0, 12), "RWDC:\\VDX   ");
    EXPECT_EQ(pc_.read_file("C:\\VDX\\NEW.TXT"), "x");
    EXPECT_FALSE(pc_.file_exists("C:\\NOTE.TXT"));
    EXPECT_FALSE(pc_.file_exists("C:\\MEMO.TXT"));
}

TEST_F(SimulatedPc, LineLongerThanDosTakesIsRefused) {
    e2e::RunResult result = pc_.run("PROBE t:" + std::string(115, 'x'));  // 123 characters
    EXPECT_EQ(result.exit_code, 64);
    EXPECT_NE(result.errors.find("122"), std::string::npos);
    EXPECT_EQ(pc_.run("PROBE t:" + std::string(110, 'x') + " e:3").exit_code, 3);
}

// At power-on the launcher puts its command interpreter on C: only when the copy there differs,
// and only whole: on a disk too full for it the old one stays, and the PC still starts.
TEST_F(SimulatedPc, CommandInterpreterIsReplacedOnlyWhole) {
    const std::string launcher = e2e::launcher_path();
    const std::string rom = slurp(launcher.substr(0, launcher.rfind('/')) + "/pc-rom/COMMAND.COM");
    ASSERT_GT(rom.size(), 40960u);
    const std::string installed = pc_.host_path("C:\\COMMAND.COM");
    const auto inode = [&] {
        struct stat info {};
        return stat(installed.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    pc_.run("PROBE e:0");
    ASSERT_EQ(pc_.read_file("C:\\COMMAND.COM"), rom);
    const auto first = inode();
    pc_.run("PROBE e:0");
    EXPECT_EQ(inode(), first) << "an equal copy was written again";

    const std::string old = rom + "an older build";
    pc_.write_file("C:\\COMMAND.COM", old);
    pc_.set_file_size_limit(40960);
    e2e::RunResult short_of_space = pc_.run("PROBE t:alive e:3");
    EXPECT_EQ(short_of_space.exit_code, 3) << short_of_space.errors;
    EXPECT_NE(short_of_space.errors.find("C:\\COMMAND.COM stays as it was"), std::string::npos)
        << short_of_space.errors;
    EXPECT_EQ(pc_.read_file("C:\\COMMAND.COM"), old);
    EXPECT_EQ(row(1).substr(0, 5), "alive");
    for (const auto& entry : std::filesystem::directory_iterator(pc_.dir() + "/C"))
        EXPECT_EQ(entry.path().filename().string().find("COMMAND.COM."), std::string::npos)
            << entry.path();

    pc_.set_file_size_limit(0);
    e2e::RunResult roomy = pc_.run("PROBE e:0");
    EXPECT_EQ(roomy.errors, "");
    EXPECT_EQ(pc_.read_file("C:\\COMMAND.COM"), rom);
}

// The start-up runs CONFIG.SYS's INSTALL= lines as DOS does: before the command interpreter and
// AUTOEXEC.BAT, with the line's tail and no environment, at power-on and again after a warm
// restart, which also clears the BIOS intra-applications area.
TEST_F(SimulatedPc, StartUpRunsConfigSysInstallLinesFirst) {
    pc_.write_file("C:\\ORDER.TXT", "");
    pc_.write_file("C:\\CONFIG.SYS",
                   "SWITCHES=/N\r\n"
                   "rem INSTALL=C:\\PROBE.EXE l:remmed\r\n"
                   " install = C:\\PROBE.EXE a E:COMSPEC Y:240 Y:255 v A:ORDER.TXT=config, n\r\n"
                   "INSTALL=C:\\MISSING.EXE /X\r\n"
                   "INSTALL=PROBE.EXE l:relative\r\n"
                   "\x1A\r\nINSTALL=C:\\PROBE.EXE l:after_the_end\r\n");
    pc_.write_file("C:\\AUTOEXEC.BAT",
                   "@ECHO OFF\r\n"
                   "C:\\PROBE.EXE A:ORDER.TXT=autoexec, E:COMSPEC n\r\n"
                   "IF EXIST C:\\ONCE.TXT GOTO END\r\n"
                   "C:\\PROBE.EXE W:ONCE.TXT=x y:240=165 y:255=90 r\r\n"
                   ":END\r\n");
    e2e::RunResult result = pc_.boot();
    EXPECT_TRUE(result.powered_off) << result.errors;
    EXPECT_EQ(pc_.read_file("C:\\ORDER.TXT"), "config,autoexec,config,autoexec,");
    // The screen of the start after the restart.
    const e2e::Screen screen = pc_.screen();
    EXPECT_EQ(screen.row_text(1).substr(0, 70),
              "[ a E:COMSPEC Y:240 Y:255 v A:ORDER.TXT=config, n]<>(0)(0){3,622}A    ");
    EXPECT_EQ(screen.row_text(2).substr(0, 31), "Bad or missing C:\\MISSING.EXE  ");
    EXPECT_EQ(screen.row_text(3).substr(0, 10), "relative  ");
    EXPECT_EQ(screen.row_text(4).substr(0, 20), "A<C:\\COMMAND.COM>   ");
}

// The end of the keyboard input while a program of CONFIG.SYS waits for a key powers the PC off:
// neither the later INSTALL= lines nor AUTOEXEC.BAT run.
TEST_F(SimulatedPc, EndOfInputDuringConfigSysPowersOff) {
    pc_.write_file("C:\\CONFIG.SYS",
                   "INSTALL=C:\\PROBE.EXE k W:FIRST.TXT=x\r\n"
                   "INSTALL=C:\\PROBE.EXE k W:SECOND.TXT=x\r\n"
                   "INSTALL=C:\\PROBE.EXE W:THIRD.TXT=x\r\n");
    pc_.write_file("C:\\AUTOEXEC.BAT", "C:\\PROBE.EXE W:AUTO.TXT=x\r\n");
    e2e::RunResult result = pc_.boot("a");
    EXPECT_TRUE(result.powered_off) << result.errors;
    EXPECT_TRUE(pc_.file_exists("C:\\FIRST.TXT"));
    EXPECT_FALSE(pc_.file_exists("C:\\SECOND.TXT"));
    EXPECT_FALSE(pc_.file_exists("C:\\THIRD.TXT"));
    EXPECT_FALSE(pc_.file_exists("C:\\AUTO.TXT"));
}

// Power-on clears the intra-applications area that the last run left set; a plain run line is no
// start-up and leaves CONFIG.SYS alone.
TEST_F(SimulatedPc, PowerOnClearsTheIntraApplicationsArea) {
    pc_.write_file("C:\\CONFIG.SYS", "INSTALL=C:\\PROBE.EXE Y:240 Y:255 W:RAN.TXT=x n\r\n");
    pc_.run("PROBE y:240=7 y:255=8");
    EXPECT_EQ(pc_.bios_byte(AREA_FIRST), 7);
    EXPECT_EQ(pc_.bios_byte(AREA_LAST), 8);
    EXPECT_FALSE(pc_.file_exists("C:\\RAN.TXT"));
    pc_.boot();
    EXPECT_TRUE(pc_.file_exists("C:\\RAN.TXT"));
    EXPECT_EQ(row(1).substr(0, 10), "(0)(0)W   ");
}

TEST_F(SimulatedPc, ScreenBeforePowerOnIsAnError) {
    e2e::Pc fresh;
    EXPECT_THROW(fresh.screen(), std::runtime_error);
}

}  // namespace

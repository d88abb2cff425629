// Configuration files as users have them (FreeDOS 1.3's FDCONFIG.SYS, MS-DOS 6 menus, SWITCHES
// lines here and there) and what the lock's lines need in each; FreeDOS's menu taken out for one
// choice, line by line and as a whole file.
#include "start_files/boot_menu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TextSpan span(const std::string& text) {
    return TextSpan(text.data(), static_cast<int>(text.size()));
}

LockLinePlan plan_of(const std::string& file, ConfigReader reader) {
    BootMenuScan scan(reader);
    for (const std::string& line : lines_of(file)) scan.line(span(line));
    return scan.plan();
}

// FreeDOS 1.3's own FDCONFIG.SYS after a hard-disk installation.
const std::string FREEDOS_13 =
    "!COUNTRY=001,858,C:\\FREEDOS\\BIN\\COUNTRY.SYS\n"
    "!LASTDRIVE=Z\n"
    "!BUFFERS=20\n"
    "!FILES=40\n"
    "!MENUCOLOR=7,0\n"
    "\n"
    "MENUDEFAULT=2,5\n"
    "MENU 1 - Load FreeDOS with JEMMEX, no EMS (most UMBs), max RAM free\n"
    "MENU 2 - Load FreeDOS with JEMM386 (Expanded Memory)\n"
    "MENU 3 - Load FreeDOS low with some drivers (Safe Mode)\n"
    "MENU 4 - Load FreeDOS without drivers (Emergency Mode)\n"
    "\n"
    "12?DOS=HIGH\n"
    "12?DOS=UMB\n"
    "12?DOSDATA=UMB\n"
    "1?DEVICE=C:\\FREEDOS\\BIN\\JEMMEX.EXE NOEMS X=TEST I=TEST NOVME NOINVLPG\n"
    "234?DEVICE=C:\\FREEDOS\\BIN\\HIMEMX.EXE\n"
    "2?DEVICE=C:\\FREEDOS\\BIN\\JEMM386.EXE X=TEST I=TEST I=B000-B7FF NOVME NOINVLPG\n"
    "34?SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\n"
    "12?SHELLHIGH=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT\n";

// An MS-DOS 6 menu with a [COMMON] block.
const std::string DOS6_MENU =
    "[MENU]\n"
    "MENUITEM=NORMAL, Normal start\n"
    "MENUITEM=GAMES, Games\n"
    "MENUDEFAULT=NORMAL,10\n"
    "[NORMAL]\n"
    "DEVICE=C:\\DOS\\HIMEM.SYS\n"
    "[GAMES]\n"
    "SWITCHES=/F\n"
    "INCLUDE=NORMAL\n"
    "[COMMON]\n"
    "FILES=30\n";

struct PlanCase {
    const char* label;
    std::string file;
    ConfigReader reader;
    BootMenu menu;
    bool safe;
    bool head_switches;
    int default_choice;
};

void PrintTo(const PlanCase& c, std::ostream* out) {
    *out << c.label;
}

class PlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, SaysWhatTheLockLinesNeed) {
    const PlanCase& c = GetParam();
    LockLinePlan plan = plan_of(c.file, c.reader);
    EXPECT_EQ(plan.menu, c.menu);
    EXPECT_EQ(plan.safe, c.safe);
    EXPECT_EQ(plan.head_switches, c.head_switches);
    EXPECT_EQ(plan.default_choice, c.default_choice);
}

constexpr ConfigReader FD = ConfigReader::freedos;
constexpr ConfigReader ANY = ConfigReader::any_dos;

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlanTest,
    testing::Values(
        PlanCase{"empty", "", ANY, BootMenu::none, true, true, 0},
        PlanCase{"plain", "FILES=30\nDEVICE=C:\\DOS\\HIMEM.SYS\n", ANY, BootMenu::none, true, true,
                 0},
        // The user's SWITCHES line is there for every start: it gains /N, no second line.
        PlanCase{"own switches", "switches = /f /e\nFILES=30\n", ANY, BootMenu::none, true, false,
                 0},
        PlanCase{"switches without =", "SWITCHES /F\n", FD, BootMenu::none, true, false, 0},
        // SWITCHES?= is asked for: answered N, its /N is never read, so the head needs its own.
        PlanCase{"switches asked for", "SWITCHES?=/F\nFILES=30\n", ANY, BootMenu::none, true, true,
                 0},
        // A SWITCHES line that cannot take /N stands for none either.
        PlanCase{"switches that takes no /N", "SWITCHES X\nFILES=30\n", ANY, BootMenu::none, true,
                 true, 0},
        PlanCase{"not a switches line", "SWITCHESX=/F\nREM SWITCHES=/F\n;SWITCHES=/F\n", ANY,
                 BootMenu::none, true, true, 0},
        // MENU lines alone are printed; without lines of choices FreeDOS asks nothing.
        PlanCase{"menu text only", "MENU Hello\nMENUDEFAULT=1,5\nFILES=30\n", FD, BootMenu::none,
                 true, true, 0},
        // Digits count as a prefix only with "?" right after them, at the line's start.
        PlanCase{"no prefix", "12 ?DEVICE=A.SYS\nREM 1?DEVICE=A.SYS\nSHELL=4DOS.COM\n", FD,
                 BootMenu::none, true, true, 0},
        PlanCase{"freedos 1.3", FREEDOS_13, FD, BootMenu::freedos, false, true, 2},
        PlanCase{"freedos menu in config.sys", "  1?DEVICE=A.SYS\n2?DEVICE=B.SYS\n", ANY,
                 BootMenu::freedos, false, true, 0},
        // The first SWITCHES line is read before the menu, whatever choice it belongs to.
        PlanCase{"freedos menu, switches of one choice",
                 "MENUDEFAULT=3\n2?SWITCHES=/F\n1?DEVICE=A.SYS\n", FD, BootMenu::freedos, false,
                 false, 3},
        PlanCase{"only the choice 0", "0?DEVICE=A.SYS\n", FD, BootMenu::freedos, false, true, 0},
        PlanCase{"last menudefault counts", "menudefault = 4 , 9\nMENUDEFAULT=X\n1?FILES=9\n", FD,
                 BootMenu::freedos, false, true, 0},
        PlanCase{"menudefault above nine", "MENUDEFAULT=12,5\n1?FILES=9\n", FD, BootMenu::freedos,
                 false, true, 0},
        // MS-DOS 6: its SWITCHES line stands in one block only, so the head needs its own; FreeDOS
        // runs every block's lines, the SWITCHES line among them.
        PlanCase{"dos 6 menu", DOS6_MENU, ANY, BootMenu::dos_blocks, true, true, 0},
        PlanCase{"dos 6 menu read by freedos", DOS6_MENU, FD, BootMenu::dos_blocks, true, false, 0},
        PlanCase{"dos 6 menu, switches above the blocks", "SWITCHES=/F\n" + DOS6_MENU, ANY,
                 BootMenu::dos_blocks, true, false, 0}),
    [](const testing::TestParamInfo<PlanCase>& info) {
        std::string name;
        for (const char* c = info.param.label; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

// The line as it is written with the menu taken out.
std::string without_menu(const std::string& line, uint8_t choice) {
    MenuFreeLine form = line_without_menu(span(line), choice);
    switch (form.form) {
        case MenuFreeLine::Form::as_it_is:
            return line;
        case MenuFreeLine::Form::without_prefix:
            return line.substr(static_cast<size_t>(form.skip));
        case MenuFreeLine::Form::remark:
            return REMARK_START + line;
    }
    return "?";
}

TEST(LineWithoutMenu, EachKindOfLine) {
    struct Case {
        const char* line;
        uint8_t choice;
        const char* written;
    } const cases[] = {
        {"1234?SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM /P=C:\\FDAUTO.BAT", 2,
         "SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM /P=C:\\FDAUTO.BAT"},
        {"1?DEVICE=C:\\FREEDOS\\BIN\\JEMMEX.EXE", 2, "REM 1?DEVICE=C:\\FREEDOS\\BIN\\JEMMEX.EXE"},
        {"  12?  !DOS=HIGH", 1, "!DOS=HIGH"},
        {"0?FILES=9", 0, "FILES=9"},
        {"0?FILES=9", 1, "REM 0?FILES=9"},
        {"MENU 1 - Load FreeDOS", 1, "REM MENU 1 - Load FreeDOS"},
        {"MENUDEFAULT=2,5", 2, "REM MENUDEFAULT=2,5"},
        {"!MENUCOLOR=7,0", 2, "REM !MENUCOLOR=7,0"},
        {"menu", 2, "REM menu"},
        {"MENUITEM=GAMES", 2, "MENUITEM=GAMES"},
        {"!LASTDRIVE=Z", 2, "!LASTDRIVE=Z"},
        {"REM 1?DEVICE=A.SYS", 2, "REM 1?DEVICE=A.SYS"},
        {";MENU x", 2, ";MENU x"},
        {"", 2, ""},
        {"[COMMON]", 2, "[COMMON]"},
        {"SWITCHES=/N", 2, "SWITCHES=/N"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(without_menu(c.line, c.choice), c.written) << c.line << " for " << int(c.choice);
    }
}

// FreeDOS 1.3's file for its default choice: the lines that choice ran, with nothing left that
// makes the kernel ask; read again, it has no menu and is safe.
TEST(LineWithoutMenu, FreeDos13ForItsDefaultChoice) {
    LockLinePlan before = plan_of(FREEDOS_13, FD);
    std::string after;
    for (const std::string& line : lines_of(FREEDOS_13)) {
        after += without_menu(line, before.default_choice) + "\n";
    }
    EXPECT_EQ(after,
              "!COUNTRY=001,858,C:\\FREEDOS\\BIN\\COUNTRY.SYS\n"
              "!LASTDRIVE=Z\n"
              "!BUFFERS=20\n"
              "!FILES=40\n"
              "REM !MENUCOLOR=7,0\n"
              "\n"
              "REM MENUDEFAULT=2,5\n"
              "REM MENU 1 - Load FreeDOS with JEMMEX, no EMS (most UMBs), max RAM free\n"
              "REM MENU 2 - Load FreeDOS with JEMM386 (Expanded Memory)\n"
              "REM MENU 3 - Load FreeDOS low with some drivers (Safe Mode)\n"
              "REM MENU 4 - Load FreeDOS without drivers (Emergency Mode)\n"
              "\n"
              "DOS=HIGH\n"
              "DOS=UMB\n"
              "DOSDATA=UMB\n"
              "REM 1?DEVICE=C:\\FREEDOS\\BIN\\JEMMEX.EXE NOEMS X=TEST I=TEST NOVME NOINVLPG\n"
              "DEVICE=C:\\FREEDOS\\BIN\\HIMEMX.EXE\n"
              "DEVICE=C:\\FREEDOS\\BIN\\JEMM386.EXE X=TEST I=TEST I=B000-B7FF NOVME NOINVLPG\n"
              "REM 34?SHELL=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /E:1024 "
              "/P=C:\\FDAUTO.BAT\n"
              "SHELLHIGH=C:\\FREEDOS\\BIN\\COMMAND.COM C:\\FREEDOS\\BIN /E:1024 "
              "/P=C:\\FDAUTO.BAT\n");
    LockLinePlan again = plan_of(after, FD);
    EXPECT_EQ(again.menu, BootMenu::none);
    EXPECT_TRUE(again.safe);
}

}  // namespace

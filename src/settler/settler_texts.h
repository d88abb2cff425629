// Everything the installer writes on the screen or hands to the command interpreter, in CP437.
#pragma once

#include "common/box_art.h"
#include "common/page_kit.h"
#include "common/types.h"
#include "start_files/start_texts.h"

namespace settler_text {

// Title: the page kit's, with the installer's name and the page's.
constexpr const char* TITLE_NAME = "  VELDRIX  V 2.0 ";
constexpr PageLine TITLE_PAGE = {36, 4, colour::white, "Installation"};

// Notice page.
constexpr PageLine NOTE = {40, 10, colour::yellow + colour::blink, "Note!"};
// Rows 12 to 15 from column 1, with the names of the start-up files that will change and of
// their saved forms put between the parts. One file (AUTOEXEC.BAT, which CONFIG.SYS starts):
// "    This installation program will make changes to your AUTOEXEC.BAT file.",
// "    These changes  are necessary for  VELDRIX  to work properly.  Your old",
// "    AUTOEXEC.BAT file will be renamed AUTOEXEC.VDX.  Press Esc to quit and",
// "    back up your AUTOEXEC.BAT file or hit Enter to continue."
constexpr const char* NOTICE_CHANGES = "    This installation program will make changes to your ";
constexpr const char* NOTICE_ONE_END = " file.";
constexpr const char* NOTICE_ONE_WHY =
    "    These changes  are necessary for  VELDRIX  to work properly.  Your old";
constexpr const char* NOTICE_ONE_RENAMED = " file will be renamed ";
constexpr const char* NOTICE_ONE_QUIT = ".  Press Esc to quit and";
constexpr const char* NOTICE_ONE_BACK_UP = "    back up your ";
constexpr const char* NOTICE_ONE_CONTINUE = " file or hit Enter to continue.";
// Two files, the configuration file first (FreeDOS):
// "    This installation program will make changes to your FDCONFIG.SYS and",
// "    FDAUTO.BAT files.  These changes are necessary for VELDRIX to work.",
// "    Your old files will be renamed FDCONFIG.VDX and FDAUTO.VDX.",
// "    Press Esc to quit and back up these files or hit Enter to continue."
constexpr const char* NOTICE_AND = " and";
constexpr const char* NOTICE_TWO_WHY = " files.  These changes are necessary for VELDRIX to work.";
constexpr const char* NOTICE_TWO_RENAMED = "    Your old files will be renamed ";
constexpr const char* NOTICE_TWO_QUIT =
    "    Press Esc to quit and back up these files or hit Enter to continue.";
constexpr PageLine NOTICE_CHOICES = {26, 20, colour::yellow, "Enter = Continue     Esc = Quit"};

// Error pages.
// The first line of every error page: "Error!" from column 39, blinking yellow.
constexpr PageLine ERROR_LINE = {1, 10, colour::yellow + colour::blink,
                                 "                                      Error!"};
constexpr const char* PROGRAM_FILE = "Program file ";
constexpr const char* IS_MISSING = " is missing. Program has been halted.";
constexpr const char* WAS_NOT_COPIED = " was not copied. Program has been halted.";
// A start-up file that could not be changed: its name, then these.
constexpr const char* NOT_SAVED_AS = " could not be saved as ";
constexpr const char* LEFT_UNCHANGED = " and has been left unchanged.";
constexpr const char* NOT_WRITTEN = " could not be written and has been left as it was.";

// The start-up that no start batch file starts: shown before anything changes. The name of the
// configuration file goes between the parts of each line.
constexpr const char* NO_BATCH_RUNS = " starts no start-up batch file (its SHELL= line";
constexpr const char* NO_BATCH_RUNS_WHY = "    has no /P, or has /D).";
constexpr const char* BATCH_UNWRITABLE = " names a start-up batch file on a drive";
constexpr const char* BATCH_UNWRITABLE_WHY =
    "    that is not there, so VELDRIX cannot be put into it.";
constexpr const char* RELIES_ON = "    VELDRIX will be started by the INSTALL= line of ";
constexpr const char* RELIES_ON_END = " alone.";
constexpr const char* CANNOT_LOCK =
    "VELDRIX cannot be started by this start-up: nothing was changed.";

// FreeDOS's start menu, which has to be taken out: shown before anything changes, under "Note!"
// (start_texts.h); the fourth line names the saved file:
// "    start without it. Your old file is kept as FDCONFIG.VDX."
constexpr const char* MENU_HELD = start_text::MENU_HELD;
constexpr const char* MENU_F5_SKIPS = start_text::MENU_F5_SKIPS;
constexpr const char* MENU_TAKEN_OUT = start_text::MENU_TAKEN_OUT;
constexpr const char* MENU_TAKEN_OUT_END = start_text::MENU_TAKEN_OUT_END;
constexpr const char* MENU_KEPT_AS = "    start without it. Your old file is kept as ";
constexpr PageLine MENU_CHOICES = {24, 20, colour::yellow, start_text::MENU_KEYS};

// Windows 95's and 98's MSDOS.SYS, whose BootKeys (and BootMenu) let keys skip the start-up files:
// shown before anything changes, under "Note!". Rows 12 to 14 from column 1, the file's path first:
// "    C:\MSDOS.SYS lets F5 and F8 at "Starting Windows" skip the start-up",
// "    files, those that start VELDRIX too. So BootKeys=0 and BootMenu=0 will",
// "    be set in its [Options]. Your old file is kept as MSDOS.VDX."
constexpr const char* BOOT_KEYS_SKIP = " lets F5 and F8 at \"Starting Windows\" skip the start-up";
constexpr const char* BOOT_KEYS_OFF =
    "    files, those that start VELDRIX too. So BootKeys=0 and BootMenu=0 will";
constexpr const char* BOOT_KEYS_KEPT_AS = "    be set in its [Options]. Your old file is kept as ";
constexpr PageLine BOOT_KEYS_CHOICES = {24, 20, colour::yellow,
                                        "Y = Change MSDOS.SYS     N = Quit"};

// Destination page.
// Each question, then its default, in the answer column.
constexpr int ANSWER_COLUMN = 51;
constexpr PageLine ASK_DRIVE = {22, 12, colour::yellow, "Copy Program Files To Drive: "};
constexpr PageLine ASK_DIRECTORY = {35, 13, colour::yellow, "Directory Name: "};
constexpr PageLine ASK_BOOT_DRIVE = {19, 14, colour::yellow, "Drive Your Computer Boots From: "};
constexpr PageLine ACCEPT_DEFAULT = {29, 16, colour::white + colour::blink,
                                     "Hit Enter To Accept Default"};
constexpr const char* ANSWER_REFUSED = "Characters < > | Are Not Allowed, Please Try Again";
constexpr const char* DEFAULT_DRIVE = "C";
constexpr const char* DEFAULT_DIRECTORY = "VDX";

// Copy page.
constexpr auto FRAME_TOP_ROW = BOX_ART("┌─────────────────────────────────┐");
constexpr auto FRAME_BOTTOM_ROW = BOX_ART("└─────────────────────────────────┘");
constexpr PageLine FRAME_TOP = {24, 7, colour::dark_grey, FRAME_TOP_ROW};
constexpr PageLine FRAME_BOTTOM = {24, 9, colour::dark_grey, FRAME_BOTTOM_ROW};
constexpr auto FRAME_SIDE = BOX_ART("│");
constexpr PageLine FRAME_STARS = {25, 8, colour::white, "*********************************"};
constexpr char BAR_CELL = '\xB1';
constexpr int BAR_COLUMN = 25;  // the bar grows from here on the frame's middle row, in cyan
constexpr int BAR_ROW = 8;
constexpr PageLine INSTALLING = {25, 10, colour::yellow + colour::blink,
                                 "Please Wait... Installing Veldrix"};
constexpr const char* DONE = "Done!";

// Manual question and printing.
// The question, then the answer mark on which the cursor waits.
constexpr PageLine ASK_PRINT = {23, 12, colour::white, "Do You Want To Print Users Manual? "};
constexpr int ANSWER_MARK_COLUMN = 58;
constexpr const char* ANSWER_MARK = "\xB1";
constexpr PageLine PRINTER_READY = {23, 12, colour::white, "Ensure That Printer Is On And On Line"};
constexpr const char* HIT_ENTER_TEXT = "Hit Enter To Continue";
// Below the printer question, and below the summary.
constexpr PageLine HIT_ENTER_PRINTER = {31, 21, colour::yellow + colour::blink, HIT_ENTER_TEXT};
constexpr PageLine HIT_ENTER_SUMMARY = {31, 21, colour::white + colour::blink, HIT_ENTER_TEXT};
constexpr PageLine PRINTING = {37, 12, colour::white + colour::blink, "Printing..."};

// The start-up files.
constexpr PageLine UPDATING = {21, 12, colour::white, "Please Wait...  Updating Autoexec.Bat"};

// Summary and restart.
// Each file's words above its lines, with its name and its saved name put between the parts:
// "  Your old AUTOEXEC.BAT file was renamed AUTOEXEC.VDX and the following lines" and
// "  were added to your new AUTOEXEC.BAT file:"; or, when no file of the user's was kept,
// "  No old AUTOEXEC.BAT file was kept: the following lines were written into" and
// "  your new AUTOEXEC.BAT file:".
constexpr const char* SUMMARY_OLD = "  Your old ";
constexpr const char* SUMMARY_RENAMED = " file was renamed ";
constexpr const char* SUMMARY_FOLLOWING = " and the following lines";
constexpr const char* SUMMARY_ADDED = "  were added to your new ";
constexpr const char* SUMMARY_NO_OLD = "  No old ";
constexpr const char* SUMMARY_NOT_KEPT = " file was kept: the following lines were written into";
constexpr const char* SUMMARY_YOUR_NEW = "  your new ";
constexpr const char* SUMMARY_FILE_END = " file:";
// Below the configuration file's lines, when its own SWITCHES lines took the /N.
constexpr const char* SUMMARY_SWITCHES_N = "/N at the end of each SWITCHES line";
constexpr int SUMMARY_LINE_COLUMN = 38;      // where each added line stands
constexpr int SUMMARY_LAST_FLOPPY_ROW = 20;  // the floppy warning stays above "Hit Enter"
constexpr const char* REMOVE_FLOPPIES = "Remove Any Floppies From Drives";
constexpr PageLine REBOOTING = {23, 12, colour::yellow, "Your PC Will Be Rebooted At This Time"};
constexpr int COUNTDOWN_COLUMN = 42;  // the number counted down, in white
constexpr int COUNTDOWN_ROW = 14;

// Command tails.
constexpr const char* TAIL_START = "/C";
constexpr const char* TAIL_CD_ROOT = "/C CD\\";
constexpr const char* TAIL_COPY = "/C COPY ";
constexpr const char* TAIL_PRINT_MANUAL = "/C TYPE VELDRIX.DOC>PRN";
constexpr const char* TAIL_KEYSET = "/C KEYSET";
constexpr const char* MAKE_DIR = "MD ";

}  // namespace settler_text

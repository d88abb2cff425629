// Everything the installer writes on the screen or hands to the command interpreter, in CP437.
#pragma once

#include "common/page_kit.h"
#include "common/types.h"

namespace settler_text {

// Title: the page kit's, with the installer's name and the page's.
constexpr const char* TITLE_NAME = "  VELDRIX  V 2.0 ";
constexpr PageLine TITLE_PAGE = {36, 4, colour::white, "Installation"};

// Notice page.
constexpr const char* NOTE = "Note!";
constexpr const char* NOTICE_LINES[] = {
    "    This installation program will make changes to your AUTOEXEC.BAT file.",
    "    These changes  are necessary for  VELDRIX  to work properly.  Your old",
    "    AUTOEXEC.BAT file will be renamed AUTOEXEC.VDX.  Press Esc to quit and",
    "    back up your AUTOEXEC.BAT file or hit Enter to continue.",
};
constexpr const char* NOTICE_CHOICES = "Enter = Continue     Esc = Quit";

// Error pages.
constexpr const char* ERROR = "Error!";
constexpr const char* PROGRAM_FILE = "Program file ";
constexpr const char* IS_MISSING = " is missing. Program has been halted.";
constexpr const char* WAS_NOT_COPIED = " was not copied. Program has been halted.";
constexpr const char* AUTOEXEC_NOT_SAVED =
    "AUTOEXEC.BAT could not be saved as AUTOEXEC.VDX and has been left unchanged.";
constexpr const char* AUTOEXEC_NOT_WRITTEN =
    "AUTOEXEC.BAT could not be written and has been left as it was.";
constexpr const char* CONFIG_NOT_SAVED =
    "CONFIG.SYS could not be saved as CONFIG.VDX and has been left unchanged.";
constexpr const char* CONFIG_NOT_WRITTEN =
    "CONFIG.SYS could not be written and has been left as it was.";

// Destination page.
constexpr const char* ASK_DRIVE = "Copy Program Files To Drive: ";
constexpr const char* ASK_DIRECTORY = "Directory Name: ";
constexpr const char* ASK_BOOT_DRIVE = "Drive Your Computer Boots From: ";
constexpr const char* ACCEPT_DEFAULT = "Hit Enter To Accept Default";
constexpr const char* ANSWER_REFUSED = "Characters < > | Are Not Allowed, Please Try Again";
constexpr const char* DEFAULT_DRIVE = "C";
constexpr const char* DEFAULT_DIRECTORY = "VDX";

// Copy page.
constexpr const char* FRAME_TOP =
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF";
constexpr const char* FRAME_BOTTOM =
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
constexpr const char* FRAME_SIDE = "\xB3";
constexpr const char* FRAME_STARS = "*********************************";
constexpr char BAR_CELL = '\xB1';
constexpr const char* INSTALLING = "Please Wait... Installing Veldrix";
constexpr const char* DONE = "Done!";

// Manual question and printing.
constexpr const char* ASK_PRINT = "Do You Want To Print Users Manual? ";
constexpr const char* ANSWER_MARK = "\xB1";
constexpr const char* PRINTER_READY = "Ensure That Printer Is On And On Line";
constexpr const char* HIT_ENTER = "Hit Enter To Continue";
constexpr const char* PRINTING = "Printing...";

// AUTOEXEC.BAT.
constexpr const char* UPDATING = "Please Wait...  Updating Autoexec.Bat";
constexpr const char* ECHO_OFF = "@ECHO OFF";
constexpr const char* START_LOCK = "VELDRIX";
constexpr const char* CD_ROOT = "CD\\";
// CONFIG.SYS: the lock started before the command interpreter, F5 and F8 switched off.
constexpr const char* SWITCHES_LINE = "SWITCHES=/N";
constexpr const char* INSTALL_WORD = "INSTALL=";
constexpr const char* LOCK_PROGRAM = "VELDRIX.EXE";
constexpr const char* BOOT_SWITCH = "/BOOT";
// Old first lines that are left out, compared with the whole line.
constexpr const char* ECHO_OFF_FORMS[] = {
    "ECHO OFF", "Echo Off", "echo off", "@ECHO OFF", "@Echo Off", "@echo off",
};

// Summary and restart.
constexpr const char* SUMMARY_LINES[] = {
    "  Your old AUTOEXEC.BAT file was renamed AUTOEXEC.VDX and the following lines",
    "  were added to your new AUTOEXEC.BAT file:",
};
constexpr const char* REMOVE_FLOPPIES = "Remove Any Floppies From Drives";
constexpr const char* REBOOTING = "Your PC Will Be Rebooted At This Time";

// Command tails.
constexpr const char* TAIL_START = "/C";
constexpr const char* TAIL_CD_ROOT = "/C CD\\";
constexpr const char* TAIL_COPY = "/C COPY ";
constexpr const char* TAIL_PRINT_MANUAL = "/C TYPE VELDRIX.DOC>PRN";
constexpr const char* TAIL_KEYSET = "/C KEYSET";
constexpr const char* MAKE_DIR = "MD ";

}  // namespace settler_text

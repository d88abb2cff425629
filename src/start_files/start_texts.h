// The lock's lines as they are written into the start-up files, and the words they are made of.
#pragma once

namespace start_text {

// The start batch.
constexpr const char* ECHO_OFF = "@ECHO OFF";
constexpr const char* START_LOCK = "VELDRIX";
constexpr const char* CD_ROOT = "CD\\";
// Old first lines that are left out, compared with the whole line.
constexpr const char* ECHO_OFF_FORMS[] = {
    "ECHO OFF", "Echo Off", "echo off", "@ECHO OFF", "@Echo Off", "@echo off",
};

// The configuration file: the lock started before the command interpreter, F5 and F8 off.
constexpr const char* SWITCHES_LINE = "SWITCHES=/N";
constexpr const char* INSTALL_WORD = "INSTALL=";
constexpr const char* LOCK_PROGRAM = "VELDRIX.EXE";
// The lock's first word when the configuration file starts it; also how the lock knows that run.
constexpr const char* BOOT_SWITCH = "/BOOT";

// The page before FreeDOS's start menu is taken out (SETTLER's and LOCKON's), under "Note!", rows
// 12 to 15 from column 1; the configuration file's path and the menu's default choice go between
// the parts:
// "    C:\FDCONFIG.SYS holds a start menu. At its "Select from Menu" F5 skips",
// "    every line of the file, those that start VELDRIX too. So the menu will",
// "    be taken out: the lines of its default choice, 2, will run at every",
// and the fourth line is the program's own. The keys on row 20 from column 24.
constexpr const char* MENU_HELD = " holds a start menu. At its \"Select from Menu\" F5 skips";
constexpr const char* MENU_F5_SKIPS =
    "    every line of the file, those that start VELDRIX too. So the menu will";
constexpr const char* MENU_TAKEN_OUT = "    be taken out: the lines of its default choice, ";
constexpr const char* MENU_TAKEN_OUT_END = ", will run at every";
constexpr const char* MENU_KEYS = "Y = Take The Menu Out     N = Quit";

// LOCKOFF's remark before a line that starts the lock.
constexpr const char* REMARK = "REM ";

}  // namespace start_text

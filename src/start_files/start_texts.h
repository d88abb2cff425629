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

// LOCKOFF's remark before a line that starts the lock.
constexpr const char* REMARK = "REM ";

}  // namespace start_text

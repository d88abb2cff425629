// Every file of the package, and the files its programs keep, by their DOS names. SETTLER's
// package table, the programs and the tests take the names from here.
#pragma once

// The programs.
constexpr const char* VELDRIX_EXE = "VELDRIX.EXE";
constexpr const char* SETTLER_EXE = "SETTLER.EXE";
constexpr const char* FILEWARD_EXE = "FILEWARD.EXE";
constexpr const char* KEYSET_EXE = "KEYSET.EXE";
constexpr const char* WANDEL_EXE = "WANDEL.EXE";
constexpr const char* MORVANE_EXE = "MORVANE.EXE";
constexpr const char* LOCKON_COM = "LOCKON.COM";
constexpr const char* LOCKOFF_COM = "LOCKOFF.COM";
constexpr const char* MANUAL_DOC = "VELDRIX.DOC";

// CP437 names of the cipher tools, as their bytes: the batch, cipher program A and cipher program
// B (the recovery). A build may give other names: the DOSBox test build does, as DOSBox 0.74
// refuses these bytes in paths ("$$$$$$$$.BAT", "---Q7---.COM", "___Q7___.COM").
#ifndef CIPHER_BATCH_BASE
#define CIPHER_BATCH_BASE "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE"
#endif
#define CIPHER_BATCH_NAME CIPHER_BATCH_BASE ".BAT"
#ifndef CIPHER_PROGRAM_A_NAME
#define CIPHER_PROGRAM_A_NAME "\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM"
#endif
#ifndef CIPHER_PROGRAM_B_NAME
#define CIPHER_PROGRAM_B_NAME "\xCD\xCD\xCDQ7\xCD\xCD\xCD.COM"
#endif

// The twelve files of the package, in the order SETTLER copies them.
constexpr const char* PACKAGE_FILES[] = {
    VELDRIX_EXE,
    KEYSET_EXE,
    WANDEL_EXE,
    MORVANE_EXE,
    FILEWARD_EXE,
    SETTLER_EXE,
    CIPHER_PROGRAM_A_NAME,
    CIPHER_PROGRAM_B_NAME,
    LOCKON_COM,
    LOCKOFF_COM,
    CIPHER_BATCH_NAME,
    MANUAL_DOC,
};
constexpr int PACKAGE_FILE_COUNT = sizeof PACKAGE_FILES / sizeof PACKAGE_FILES[0];

// The boot lock under the name that the start batch's VELDRIX line finds before VELDRIX.EXE: an
// installation gives the checked new copy this name before it takes the old VELDRIX.EXE away, so
// that in the moment before the new one takes its name the start-up still starts a lock.
constexpr const char* VELDRIX_STANDBY = "VELDRIX.COM";

// What the programs keep beside them: the configuration, the password files and the log.
constexpr const char* CONFIG_FILE_NAME = "VELDRIX.CFG";
constexpr const char* PASSWORD_FILE_1 = "PW1.DAT";
constexpr const char* PASSWORD_FILE_2 = "PW2.DAT";
constexpr const char* LOG_FILE_NAME = "VELDRIX.LOG";

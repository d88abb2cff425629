// The boot lock's own texts: pages, the password box, the log records and the alarm banner.
// CP437 box characters are written as escapes; artwork as readable rows (see box_art.h).
#pragma once

#include "common/box_art.h"
#include "common/config_file.h"
#include "common/types.h"

namespace text {

// Title.
constexpr const char* BANNER_RULE =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
constexpr const char* BANNER_NAME = "  VELDRIX V 2.0 ";
constexpr const char* BANNER_SUBTITLE = "Password Protection";

// Key page.
constexpr const char* KEY_PROMPT = "Enter Key Number ";
constexpr const char* KEY_FIELD = "\xB1";

// Password box.
constexpr const char* BOX_TOP =
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF";
constexpr const char* BOX_MIDDLE = "\xB3                     \xB3";
constexpr const char* BOX_FIELD =
    "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1";
constexpr const char* BOX_BOTTOM = "\xC0\xC4\xC4\xC4\xC4 21 Char Max \xC4\xC4\xC4\xC4\xD9";
constexpr const char* PASSWORD_PROMPT = "Enter Password";
constexpr const char* STAR = "*";

// Not-found page.
constexpr const char* NOT_FOUND_ERROR = "                                    Error!";
constexpr const char* NOT_FOUND_INDENT = "                 ";
constexpr const char* NOT_FOUND_TAIL = " Not Found In Current Directory!";

// Not-configured page.
constexpr const char* NOT_CONFIGURED_ERROR = "Error!";
constexpr const char* NOT_CONFIGURED = "Program Has Not Been Configured. Run KEYSET.EXE";

// The command tail of the run that CONFIG.SYS starts: the switch, the directory, and the key
// setting as an optional third word.
constexpr const char* BOOT_SWITCH = "/BOOT";

// Required files, in the order of the start-up checks.
constexpr const char* LOG_NAME = "VELDRIX.LOG";
constexpr const char* CONFIG_NAME = CONFIG_FILE_NAME;
constexpr const char* PASSWORD_FILE_1 = "PW1.DAT";
constexpr const char* PASSWORD_FILE_2 = "PW2.DAT";
constexpr const char* KEYSET_NAME = "KEYSET.EXE";
constexpr const char* TOOL_FILES[] = {CIPHER_BATCH_NAME, KEYSET_NAME, CIPHER_PROGRAM_A_NAME,
                                      CIPHER_PROGRAM_B_NAME};

// ---- Log ----

constexpr const char* LOG_RULE =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

constexpr const char* DAY_NAMES[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
constexpr const char* MONTH_NAMES[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

constexpr const char* TIME_INDENT = "                                   ";  // 35 blanks

// New-log header, lines 2 to 6: VELDRIX in big letters, the version and the support line.
constexpr box_art::Row LOG_HEADER_ART[] = {
    box_art::row("                             ╥╥ ╓─ ╥  ╓╖ ╓╖ ╥  ╙╥╜"),
    box_art::row("                             ║║ ╟─ ║  ║║ ╟╜ ║   ║ "),
    box_art::row("                             ╙╜ ╙─ ╙─ ╙╜ ╨╙ ╨  ╓╨╖"),
    box_art::row("                                     V 2.0"),
    box_art::row("                      Veldrix Support BBS  (555) 555-0142"),
};
constexpr const char* LOG_NOT_FOUND = "                             VELDRIX.LOG Not Found";
constexpr const char* LOG_STARTED_ON = "                 New Log Started On ";

// "Starting New Log" screen.
constexpr const char* NEW_LOG_NOT_FOUND = "Veldrix.Log Not Found...";
constexpr const char* NEW_LOG_STARTING = "   Starting New Log";

// Access record and correct-password line.
constexpr const char* ACCESS_BY_KEY = "             System Access By Key # ";
constexpr const char* ACCESS_ON = " On ";
constexpr const char* CORRECT_PASSWORD = "                           Correct Password Entered!";

// Warning boxes.
constexpr const char* WARNING_TOP =
    "                          \xDA\xC4\xC4\xC4\xC4\xC4\xC4[ WARNING "
    "]\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF";
constexpr const char* WARNING_BOTTOM =
    "                          \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
constexpr const char* WARNING_ILLEGAL_ATTEMPT =
    "                          \xB3  Illegal Attempt Made  \xB3";
constexpr const char* WARNING_NOT_FOUND =
    "                          \xB3    PW.DAT Not Found    \xB3";
constexpr const char* ATTEMPT_DATE_INDENT = "                            ";  // 28 blanks
constexpr const char* ATTEMPT_KEY = "                Key # ";
constexpr const char* ATTEMPT_PASSWORD = " Attempted Password \xCD\xCD\xCD\xCD\xCD\x10 ";

// ---- Alarm banner: ILLEGAL over ATTEMPT, six lines of 60 cells ----

constexpr box_art::Row ALARM_BANNER[] = {
    box_art::row("                         ─╥─ ╥    ╥    ╥──┐ ╓──┐ ╓──┐ ╥     "),
    box_art::row("                          ║  ║    ║    ╟─   ║ ─┐ ╟──┤ ║     "),
    box_art::row("                         ─╨─ ╨──┘ ╨──┘ ╨──┘ ╙──┘ ╨  ┴ ╨──┘  "),
    box_art::row("                      ╓──┐ ╓─╥─┐ ╓─╥─┐ ╥──┐ ╓─╥─┐ ╥──┐ ╓─╥─┐"),
    box_art::row("                      ╟──┤   ║     ║   ╟─   ║ ║ │ ╟──┘   ║  "),
    box_art::row("                      ╨  ┴   ╨     ╨   ╨──┘ ╨ ╨ ┴ ╨      ╨  "),
};
constexpr bool banner_lines_are_60() {
    for (const box_art::Row& line : ALARM_BANNER) {
        if (line.size != 60) return false;
    }
    return true;
}
static_assert(banner_lines_are_60(), "every banner line is 60 cells");

}  // namespace text

// The boot lock's own texts: pages, the password box, the log records and the alarm banner.
// Each page's texts stand beside their places; box characters and artwork are readable rows that
// box_art.h turns into CP437.
#pragma once

#include "common/box_art.h"
#include "common/config_file.h"
#include "common/page_kit.h"
#include "common/types.h"

namespace lock_text {

// Title: the package's framed name (the page kit's), then the lock's subtitle.
constexpr PageLine SUBTITLE = {32, 6, colour::white, "Password Protection"};

// Key page: the cursor waits on the field.
constexpr PageLine KEY_PROMPT = {33, 12, colour::white, "Enter Key Number "};
constexpr PageLine KEY_FIELD = {50, 12, colour::light_cyan, "\xB1"};

// Password entry: the page kit's box, the prompt below it; the k-th star stands in column
// STAR_COLUMN + k of the field's row.
constexpr int BOX_COLUMN = 30;
constexpr int BOX_ROW = 10;
constexpr PageLine PASSWORD_PROMPT = {34, 13, colour::white, "Enter Password"};
constexpr int STAR_COLUMN = BOX_COLUMN;
constexpr int STAR_ROW = BOX_ROW + 1;
constexpr const char* STAR = "*";

// Not-found page: the error, then the missing file's name between these two pieces.
constexpr PageLine NOT_FOUND_ERROR = {1, 10, colour::white + colour::blink,
                                      "                                    Error!"};
constexpr int NOT_FOUND_ROW = 12;
constexpr const char* NOT_FOUND_INDENT = "                 ";
constexpr const char* NOT_FOUND_TAIL = " Not Found In Current Directory!";
constexpr int NOT_FOUND_WAIT_MS = 2000;

// Not-configured page.
constexpr PageLine NOT_CONFIGURED_LINES[] = {
    {38, 10, colour::yellow + colour::blink, "Error!"},
    {17, 12, colour::white, "Program Has Not Been Configured. Run KEYSET.EXE"},
};
constexpr int NOT_CONFIGURED_WAIT_MS = 5000;

// Held page: a password file that is there but that no key reads.
constexpr PageLine UNREADABLE_PASSWORD_FILE_LINES[] = {
    {38, 10, colour::yellow + colour::blink, "Error!"},
    {18, 12, colour::white, "Password File Cannot Be Read. See VELDRIX.DOC"},
};

// Required files, in the order of the start-up checks.
constexpr const char* TOOL_FILES[] = {CIPHER_BATCH_NAME, KEYSET_EXE, CIPHER_PROGRAM_A_NAME,
                                      CIPHER_PROGRAM_B_NAME};

// ---- Log ----

constexpr auto LOG_RULE =
    BOX_ART("────────────────────────────────────────────────────────────────────────────");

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
constexpr PageLine NEW_LOG_LINES[] = {
    {28, 11, colour::white, "Veldrix.Log Not Found..."},
    {28, 12, colour::yellow, "   Starting New Log"},
};

// Access record and correct-password line.
constexpr const char* ACCESS_BY_KEY = "             System Access By Key # ";
constexpr const char* ACCESS_ON = " On ";
constexpr const char* CORRECT_PASSWORD = "                           Correct Password Entered!";

// Warning boxes.
constexpr auto WARNING_TOP = BOX_ART("                          ┌──────[ WARNING ]───────┐");
constexpr auto WARNING_BOTTOM = BOX_ART("                          └────────────────────────┘");
constexpr auto WARNING_ILLEGAL_ATTEMPT =
    BOX_ART("                          │  Illegal Attempt Made  │");
constexpr auto WARNING_NOT_FOUND = BOX_ART("                          │    PW.DAT Not Found    │");
constexpr const char* ATTEMPT_DATE_INDENT = "                            ";  // 28 blanks
constexpr const char* ATTEMPT_KEY = "                Key # ";
constexpr auto ATTEMPT_PASSWORD = BOX_ART(" Attempted Password ═════► ");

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

}  // namespace lock_text

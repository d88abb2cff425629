// Everything KEYSET writes on the screen, in CP437.
#pragma once

#include "common/config_file.h"
#include "platform/machine_contract.h"
#include "tools/common_tools/tool_screen.h"

namespace keyset_text {

constexpr const char* PAGE_NAME = "Key Configuration";
constexpr const char* ASK_CURRENT = "Current Password Of Key 1";
constexpr const char* ASK_KEY_COUNT = "Number Of Keys (1 Or 2) ";
constexpr const char* KEY_FIELD = "\xB1";
constexpr int ASK_KEY_COUNT_COLUMN = 29;
constexpr int ASK_KEY_COUNT_ROW = 12;
constexpr const char* ASK_NEW_1 = "New Password Of Key 1";
constexpr const char* ASK_NEW_2 = "New Password Of Key 2";
constexpr const char* ASK_AGAIN_1 = "Key 1 Password Again";
constexpr const char* ASK_AGAIN_2 = "Key 2 Password Again";
constexpr const char* ESC_HINT = "Esc Leaves Everything As It Was";
constexpr int ESC_HINT_ROW = 22;

constexpr const char* NOTHING_CHANGED = "Esc Pressed. Nothing Was Changed.";
constexpr const char* WRITE_FAILED = "Could Not Write The Configuration: ";
constexpr const char* KEY_UNUSABLE = "The Key In VELDRIX_PWKEY Cannot Be Used.";
constexpr const char* CONFIGURED_1 = "Configured With One Key.";
constexpr const char* CONFIGURED_2 = "Configured With Two Keys.";

// A PW1.DAT that the key setting cannot read: its password cannot be asked for, so the
// configuration in force is left as it is. Each line centred on its row, in its colour.
struct CentredLine {
    int row;
    int colour;
    const char* text;
};
constexpr CentredLine UNREADABLE_PASSWORD_FILE[] = {
    {OUTCOME_ROW, colour::yellow, "PW1.DAT Cannot Be Read With The Key In VELDRIX_PWKEY."},
    {OUTCOME_ROW + 2, colour::white, "Run KEYSET With The Key That PW1.DAT Was Written With."},
    {OUTCOME_ROW + 3, colour::white, "Nothing Was Changed."},
};

// Files.
constexpr const char* CONFIG_NAME = CONFIG_FILE_NAME;
constexpr const char* CONFIG_WORK_NAME = CONFIG_WORK_FILE_NAME;
constexpr const char* PASSWORD_FILE_1 = "PW1.DAT";
constexpr const char* PASSWORD_FILE_2 = "PW2.DAT";

}  // namespace keyset_text

// Everything WANDEL writes on the screen, in CP437.
#pragma once

namespace wandel_text {

constexpr const char* PAGE_NAME = "Change The Password Of A Key";
constexpr const char* NOT_CONFIGURED = "Program Has Not Been Configured. Run KEYSET.EXE";
constexpr const char* ASK_KEY = "Enter Key Number ";
constexpr const char* KEY_FIELD = "\xB1";
constexpr int ASK_KEY_COLUMN = 33;
constexpr int ASK_KEY_ROW = 12;
constexpr const char* ASK_CURRENT_1 = "Current Password Of Key 1";
constexpr const char* ASK_CURRENT_2 = "Current Password Of Key 2";
constexpr const char* ASK_NEW = "New Password";
constexpr const char* ASK_NEW_AGAIN = "New Password Again";
// Refusals that ask again, and the ends of a run that change nothing.
constexpr const char* NO_PASSWORD = "No Password Typed. Type It Again.";
constexpr const char* NOTHING_CHANGED = "Esc Pressed. Nothing Was Changed.";
constexpr const char* CHANGED_1 = "The Password Of Key 1 Has Been Changed.";
constexpr const char* CHANGED_2 = "The Password Of Key 2 Has Been Changed.";

}  // namespace wandel_text

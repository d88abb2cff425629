#include "tools/common_tools/new_password.h"

#include "common/types.h"
#include "platform/platform.h"
#include "tools/common_tools/password_box.h"
#include "tools/common_tools/tool_screen.h"
#include "tools/common_tools/tool_secrets.h"

namespace {

constexpr const char* EMPTY_PASSWORD = "An Empty Password Is Not Allowed. Type It Again.";
constexpr const char* TOO_LONG = "More Than 21 Characters. Type It Again.";
constexpr const char* CTRL_Z_REFUSED = "Ctrl-Z Cannot Be Part Of A Password. Type It Again.";
constexpr const char* NOT_SAME = "The Two Passwords Differ. Type Them Again.";

bool holds_ctrl_z(const PasswordText& password) {
    for (int i = 0; i < password.size(); ++i) {
        if (password[i] == CTRL_Z) return true;
    }
    return false;
}

// One entry that can be a password, asked again until it is; false on Esc.
bool read_usable(TextSpan label, PasswordText& into) {
    for (;;) {
        EntryEnd end = read_password_entry(label, into);
        if (end == EntryEnd::escaped) return false;
        if (end == EntryEnd::empty) {
            show_refusal(EMPTY_PASSWORD);
        } else if (end == EntryEnd::too_long) {
            show_refusal(TOO_LONG);
        } else if (holds_ctrl_z(into)) {
            into.wipe();
            show_refusal(CTRL_Z_REFUSED);
        } else {
            return true;
        }
    }
}

}  // namespace

bool read_new_password_twice(TextSpan label, TextSpan again_label, PasswordText& into) {
    PasswordText& first = g_tool_secrets.new_typed;
    PasswordText& second = g_tool_secrets.new_again;
    for (;;) {
        if (!read_usable(label, first) || !read_usable(again_label, second)) {
            first.wipe();
            second.wipe();
            return false;
        }
        bool same = equal_in_constant_time(first, second);
        if (same) into.assign(first);
        first.wipe();
        second.wipe();
        if (same) break;
        show_refusal(NOT_SAME);
    }
    clear_refusal();
    return true;
}

void show_refusal(TextSpan why) {
    show_tool_message(OUTCOME_ROW, why, colour::yellow);
}

void clear_refusal() {
    set_back(colour::black);
    cursor_to(1, OUTCOME_ROW);
    clear_line_end();
}

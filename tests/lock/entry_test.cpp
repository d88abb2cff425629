// The masked entry by itself: what `typed_password` holds after each way of ending it, and the
// stars it shows.
#include <gtest/gtest.h>

#include "lock/lock_state.h"
#include "lock/veldrix.h"
#include "lock_rig.h"
#include "platform/platform.h"
#include "test_machine/layout_keys.h"

namespace lock_test {
namespace {

using namespace std::string_literals;

TEST(PasswordEntry, HoldsTheKeysAsReadWithoutTheEnter) {
    struct Case {
        const char* what;
        std::string keys;
        std::string typed;
        bool too_long;
        int stars;
    };
    const std::string twenty_one(21, 'k');
    const std::vector<Case> cases = {
        {"Enter first gives the byte 13", "\r", "\r", false, 0},
        {"abc", "abc\r", "abc", false, 3},
        {"Backspace erases nothing", "ab\b\r", "ab\b", false, 3},
        {"Tab, Esc and Ctrl-C are characters", "\t\x1b\x03\r", "\t\x1b\x03", false, 3},
        {"an arrow key is two characters", "\0H\r"s, "\0H"s, false, 2},
        {"twenty-one keys then Enter", twenty_one + "\r", twenty_one, false, 21},
        {"a 22nd key ends the entry at once", twenty_one + "xy\r", "", true, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        // "\0" and a byte: the extended key of that scan code (48h is Up).
        for (size_t at = 0; at < c.keys.size(); ++at) {
            if (c.keys[at] != '\0') {
                rig.machine.type(c.keys.substr(at, 1));
            } else {
                rig.machine.type_extended(static_cast<uint8_t>(c.keys[++at]));
            }
        }
        testpc::Outcome outcome = rig.machine.run([] {
            show_lock_banner();
            read_password();
            end_program(0);
        });
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(std::string(g_lock.typed_password.data(), g_lock.typed_password.size()), c.typed);
        EXPECT_EQ(g_lock.typed_too_long, c.too_long);
        ExpectedScreen screen = title_screen(0x07);  // the first title of the run
        add_password_box(screen, c.stars);
        EXPECT_EQ(screen.differences(rig.machine), "");
        // Keys the script brings after the 22nd are read by whatever reads next (on a PC, those
        // already waiting in the BIOS buffer go with its wipe).
        EXPECT_EQ(rig.machine.keys_left(), c.too_long ? 2u : 0u);
        // Nothing of the entry is left in the BIOS keyboard buffer, however it ended.
        EXPECT_TRUE(keyboard_buffer_wiped(rig.machine));
    }
}

TEST(PasswordEntry, ASecondEntryStartsFromAnEmptyField) {
    LockRig rig;
    rig.machine.type("first\rab\r");
    rig.machine.run([] {
        show_lock_banner();
        read_password();
        show_lock_banner();
        read_password();
        end_program(0);
    });
    EXPECT_EQ(std::string(g_lock.typed_password.data(), g_lock.typed_password.size()), "ab");
    ExpectedScreen screen = title_screen(0x0F);  // cleared in the star's colours, 15 on 0
    add_password_box(screen, 2);
    EXPECT_EQ(screen.differences(rig.machine), "");
}

// The lock asks before any keyboard driver, but takes keys by their places all the same: keys that
// KEYB GR gave (an owner typing ahead at a lock started by hand) read as the US keys there, AltGr
// with a key as the BIOS's Alt with it, two bytes and two stars.
TEST(PasswordEntry, KeysFromADriverReadAsTheUsKeysAtTheirPlaces) {
    LockRig rig;
    layout_keys::type_under(rig.machine, layout_keys::GERMAN, "zebra-7@\\\r");
    rig.machine.run([] {
        show_lock_banner();
        read_password();
        end_program(0);
    });
    EXPECT_EQ(std::string(g_lock.typed_password.data(), g_lock.typed_password.size()),
              "yebra/7\0\x10\0\x82"s);
    ExpectedScreen screen = title_screen(0x07);
    add_password_box(screen, 11);
    EXPECT_EQ(screen.differences(rig.machine), "");
    EXPECT_TRUE(keyboard_buffer_wiped(rig.machine));
}

}  // namespace
}  // namespace lock_test

// The owner's keys under a keyboard driver: KEYSET, WANDEL and LOCKOFF ask at the prompt, where
// KEYB GR, FR or UK may be loaded; the boot lock asks before any driver, where the BIOS reads
// every key as a US keyboard has it. The same keys open both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lock/lock_rig.h"
#include "lock/next_start.h"
#include "test_machine/layout_keys.h"
#include "tools/keyset/keyset.h"
#include "tools/tool_fixture.h"

void wandel_main();
void lockoff_main();

namespace tool_test {
namespace {

struct LayoutCase {
    const char* what;
    const std::vector<layout_keys::LayoutKey>* layout;
    std::string labels;  // the password as the keys' labels under the layout spell it
    std::string us;      // what the same keys give on a US keyboard
};

const std::vector<LayoutCase> LAYOUT_CASES = {
    {"KEYB GR", &layout_keys::GERMAN, "zebra-7", "yebra/7"},
    {"KEYB FR", &layout_keys::FRENCH, "azerty&1", "qwerty1!"},
    {"KEYB UK", &layout_keys::BRITISH, "\"pound\x9C\"", "@pound#@"},
};

// KEYSET under each driver, the password typed twice by its labels (the key count too): the
// next start, which has no driver, opens with the same keys and not with the labels' characters.
TEST(OwnersLayout, KeysetTakesTheKeysAndTheLockOpensWithTheSameKeys) {
    for (const LayoutCase& c : LAYOUT_CASES) {
        SCOPED_TRACE(c.what);
        lock_test::LockRig rig;
        lock_test::install_lock_files(rig.machine);
        layout_keys::type_under(rig.machine, *c.layout, "1" + c.labels + "\r" + c.labels + "\r");
        testpc::Outcome outcome = rig.machine.run(keyset_main);
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        ASSERT_EQ(outcome.exit_code, 0);
        const lock_test::StartPage page = lock_test::page_at_start(rig.machine);
        ASSERT_EQ(page, lock_test::StartPage::password);
        EXPECT_TRUE(lock_test::opens(rig.machine, page, '1', c.us));
        EXPECT_FALSE(lock_test::opens(rig.machine, page, '1', c.labels));
    }
}

class OwnersLayoutTool : public ToolTest {};

// WANDEL under each driver: the current password (set on a US keyboard) typed with the same keys,
// then a new one by its labels; the file holds what the keys give on a US keyboard.
TEST_F(OwnersLayoutTool, WandelTakesTheKeysOfBothPasswords) {
    // The keys of "Moor4Gate" on a US keyboard, as each driver names them.
    const std::vector<std::string> current = {"Moor4Gate", "?oor'Gqte", "Moor4Gate"};
    for (size_t at = 0; at < LAYOUT_CASES.size(); ++at) {
        const LayoutCase& c = LAYOUT_CASES[at];
        SCOPED_TRACE(c.what);
        configure(1);
        layout_keys::type_under(pc, *c.layout,
                                current[at] + "\r" + c.labels + "\r" + c.labels + "\r");
        testpc::Outcome outcome = pc.run(wandel_main);
        ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(decipher("C:\\VDX\\PW1.DAT"), c.us + "\r\n");
    }
}

// LOCKOFF under KEYB FR takes the US password from the keys that type it on a US keyboard, and
// refuses the characters of the US password typed under the driver.
TEST_F(OwnersLayoutTool, LockoffUnderAFrenchDriverTakesThePasswordOfTheKeys) {
    configure(1);
    layout_keys::type_under(pc, layout_keys::FRENCH, "Moor4Gate\r");
    EXPECT_EQ(pc.run(lockoff_main).exit_code, 1);
    EXPECT_EQ(pc.read_file(AUTOEXEC), INSTALLED_AUTOEXEC);
    layout_keys::type_under(pc, layout_keys::FRENCH, "?oor'Gqte\r");
    EXPECT_EQ(pc.run(lockoff_main).exit_code, 0);
    EXPECT_NE(pc.read_file(AUTOEXEC), INSTALLED_AUTOEXEC);
}

}  // namespace
}  // namespace tool_test

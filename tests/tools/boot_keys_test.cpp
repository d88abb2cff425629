// LOCKON and Windows 95's and 98's MSDOS.SYS: a page before anything changes, then (after the
// owner's yes and key 1's password) BootKeys=0 and BootMenu=0 with the attributes kept; LOCKOFF
// leaves MSDOS.SYS alone.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine_contract.h"
#include "platform/platform.h"
#include "tools/tool_fixture.h"

void lockoff_main();
void lockon_main();

namespace tool_test {
namespace {

constexpr uint8_t HIDDEN_SYSTEM_READ_ONLY =
    file_attribute::hidden | file_attribute::system | file_attribute::read_only;
const std::string LOCKED_OFF =
    "@ECHO OFF\r\nCD\\VDX\r\nREM VELDRIX\r\nCD\\\r\nPATH C:\\DOS;C:\\UTIL\r\nPROMPT $P$G\r\n";

std::string msdos_sys(const std::string& options) {
    std::string file = "[Paths]\r\nWinDir=C:\\WINDOWS\r\n\r\n[Options]\r\n" + options;
    for (int i = 0; i < 16; ++i) file += ";" + std::string(69, 'x') + "\r\n";
    return file;
}
const std::string OPEN = msdos_sys("BootGUI=1\r\nBootKeys=1\r\nBootMenu=1\r\n");
const std::string CLOSED = msdos_sys("BootGUI=1\r\nBootKeys=0\r\nBootMenu=0\r\n");

class BootKeysTest : public ToolTest {
  protected:
    BootKeysTest() {
        configure(1);
        pc.write_file("C:\\MSDOS.SYS", OPEN);
        EXPECT_TRUE(file_set_attributes("C:\\MSDOS.SYS", HIDDEN_SYSTEM_READ_ONLY));
    }
    testpc::Outcome run(void (*tool)(), const std::string& keys) {
        pc.type(keys);
        return pc.run(tool);
    }
    uint8_t attributes() {
        uint8_t attributes = 0;
        EXPECT_TRUE(file_attributes("C:\\MSDOS.SYS", &attributes));
        return attributes;
    }
};

TEST_F(BootKeysTest, LockonAsksAtItsPageThenClosesTheKeys) {
    // Off first: LOCKOFF leaves MSDOS.SYS as it is.
    ASSERT_EQ(run(lockoff_main, std::string(PASSWORD_1) + "\r").exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), OPEN);
    ASSERT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), LOCKED_OFF);

    // The page: N quits with nothing changed, before the password is asked for.
    testpc::Outcome outcome = run(lockon_main, "xn");
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(row(8), centred("C:\\MSDOS.SYS Lets F5 And F8 Skip The Start-Up Files."));
    EXPECT_EQ(row(9), centred("BootKeys=0 And BootMenu=0 Will Be Set. The Old File Is Kept As "
                              "MSDOS.VDX."));
    EXPECT_EQ(row(11), centred("Y = Change MSDOS.SYS     N = Quit"));
    EXPECT_EQ(pc.attr_at(40, 8), 0x0F);
    EXPECT_EQ(pc.attr_at(40, 11), 0x0E);
    EXPECT_EQ(row(16), centred("Nothing Was Changed."));
    EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), OPEN);
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), LOCKED_OFF);

    // A wrong password after the yes changes nothing either.
    outcome = run(lockon_main, "ywrong\r");
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(row(16), centred("Wrong Password! Nothing Was Changed."));
    EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), OPEN);

    outcome = run(lockon_main, "y" + std::string(PASSWORD_1) + "\r");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(row(8), "") << "the page's rows go with the yes";
    EXPECT_EQ(row(16), centred("Done. The Boot Lock Will Run At Start-Up Again."));
    EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), CLOSED);
    EXPECT_EQ(attributes(), HIDDEN_SYSTEM_READ_ONLY);
    EXPECT_EQ(pc.read_file("C:\\MSDOS.VDX"), OPEN);
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), INSTALLED_AUTOEXEC);

    // Closed keys: no page any more, and LOCKOFF still leaves them closed.
    ASSERT_EQ(run(lockoff_main, std::string(PASSWORD_1) + "\r").exit_code, 0);
    ASSERT_EQ(run(lockon_main, std::string(PASSWORD_1) + "\r").exit_code, 0);
    EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), CLOSED);
    for (const char* work : {"C:\\MSDOS.LKN", "C:\\MSDOS.LKO", "C:\\MSDOS.LKV"}) {
        EXPECT_FALSE(pc.file_exists(work)) << work;
    }
}

// The boot lock on already: LOCKON still closes the keys, and says the lock was on.
TEST_F(BootKeysTest, LockonClosesTheKeysWhenTheLockIsAlreadyOn) {
    testpc::Outcome outcome = run(lockon_main, "y" + std::string(PASSWORD_1) + "\r");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(row(16), centred("The Boot Lock Is Already On At Start-Up."));
    EXPECT_EQ(pc.read_file("C:\\MSDOS.SYS"), CLOSED);
}

}  // namespace
}  // namespace tool_test

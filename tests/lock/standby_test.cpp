// The boot lock's part in an installation's replacement of VELDRIX.EXE, whose new form stands
// under the standby name VELDRIX.COM for a while: at its start the lock puts the two names in
// their resting order only where no line of the configuration file names the standby, since the
// kernel starts that line's program before anything could repair it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lock/lock_rig.h"

namespace lock_test {
namespace {

const std::string LOCK = "the lock\r\n";
const std::string STANDBY = "the new lock\r\n";
const std::string NAMES_EXE = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nFILES=30\r\n";
const std::string NAMES_STANDBY = "FILES=30\r\ninstall = c:\\vdx\\veldrix.com /boot C:\\VDX\r\n";
const std::string STANDBY_OFF = "REM INSTALL=C:\\VDX\\VELDRIX.COM /BOOT C:\\VDX\r\n";

TEST(LockStandby, TheLockSettlesItsNamesOnlyWhereNoConfigurationLineNamesTheStandby) {
    struct Case {
        const char* what;
        bool lock;               // VELDRIX.EXE there before the start
        const char* config;      // C:\CONFIG.SYS; nullptr: none
        const char* tail;        // the lock's command tail
        std::string lock_after;  // VELDRIX.EXE's bytes after the start; "" when missing
        bool standby_after;
    };
    const std::vector<Case> cases = {
        {"the INSTALL= line names VELDRIX.EXE again: the standby goes", true, NAMES_EXE.c_str(), "",
         LOCK, false},
        {"the same, from the configuration file", true, NAMES_EXE.c_str(), "/BOOT C:\\VDX", LOCK,
         false},
        {"no configuration file: the standby goes", true, nullptr, "", LOCK, false},
        {"an earlier version cut between its delete and its rename: the standby takes the name",
         false, NAMES_EXE.c_str(), "", STANDBY, false},
        {"the INSTALL= line names the standby: both stay", true, NAMES_STANDBY.c_str(), "", LOCK,
         true},
        {"the same while VELDRIX.EXE is missing: nothing takes the standby away", false,
         NAMES_STANDBY.c_str(), "", "", true},
        {"the same, from the configuration file", false, NAMES_STANDBY.c_str(), "/BOOT C:\\VDX", "",
         true},
        {"a line LOCKOFF turned off names the standby: LOCKON may turn it on", true,
         STANDBY_OFF.c_str(), "", LOCK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.configure("1\r\n", "secret");
        if (c.lock) rig.machine.write_file("C:\\VDX\\VELDRIX.EXE", LOCK);
        rig.machine.write_file("C:\\VDX\\VELDRIX.COM", STANDBY);
        if (c.config != nullptr) rig.machine.write_file("C:\\CONFIG.SYS", c.config);
        rig.machine.set_command_tail(c.tail);
        rig.machine.type("secret\r");
        ASSERT_EQ(rig.run().exit_code, 0);
        EXPECT_EQ(rig.machine.file_exists("C:\\VDX\\VELDRIX.EXE"), !c.lock_after.empty());
        EXPECT_EQ(rig.machine.read_file("C:\\VDX\\VELDRIX.EXE"), c.lock_after);
        EXPECT_EQ(rig.machine.file_exists("C:\\VDX\\VELDRIX.COM"), c.standby_after);
        if (c.standby_after) EXPECT_EQ(rig.machine.read_file("C:\\VDX\\VELDRIX.COM"), STANDBY);
    }
}

}  // namespace
}  // namespace lock_test

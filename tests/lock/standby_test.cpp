// The boot lock's part in an installation's replacement of VELDRIX.EXE, whose new form stands
// under the standby name VELDRIX.COM for a while: at its start the lock puts the names back in
// their resting order, and never takes away a file that a line of the configuration file names,
// since the kernel starts that line's program before anything could repair it.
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
const std::string NAMES_STANDBY_SWITCHED =
    "FILES=30\r\ninstall = c:\\vdx\\veldrix.EXE /boot C:\\VDX\r\n";
const std::string STANDBY_OFF = "REM INSTALL=C:\\VDX\\VELDRIX.COM /BOOT C:\\VDX\r\n";
const std::string STANDBY_OFF_SWITCHED = "REM INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n";
// The standby's extension across the first sector's end: it cannot change in place.
const std::string ACROSS_SECTORS =
    std::string(512 - 26, 'x') + "\r\nINSTALL=C:\\VDX\\VELDRIX.COM /BOOT C:\\VDX\r\n";

TEST(LockStandby, TheLockPutsItsNamesBackWithoutTakingAwayAFileTheConfigurationNames) {
    struct Case {
        const char* what;
        bool lock;               // VELDRIX.EXE there before the start
        std::string config;      // C:\CONFIG.SYS; "" for none
        const char* tail;        // the lock's command tail
        std::string lock_after;  // VELDRIX.EXE's bytes after the start; "" when missing
        bool standby_after;
        std::string config_after;
    };
    const std::vector<Case> cases = {
        {"the INSTALL= line names VELDRIX.EXE: the standby goes", true, NAMES_EXE, "", LOCK, false,
         NAMES_EXE},
        {"the same, from the configuration file", true, NAMES_EXE, "/BOOT C:\\VDX", LOCK, false,
         NAMES_EXE},
        {"no configuration file: the standby goes", true, "", "", LOCK, false, ""},
        {"an earlier version cut between its delete and its rename: the standby takes the name",
         false, NAMES_EXE, "", STANDBY, false, NAMES_EXE},
        {"the line names the standby beside VELDRIX.EXE: VELDRIX.EXE again, the standby goes", true,
         NAMES_STANDBY, "", LOCK, false, NAMES_STANDBY_SWITCHED},
        {"the same, from the configuration file", true, NAMES_STANDBY, "/BOOT C:\\VDX", LOCK, false,
         NAMES_STANDBY_SWITCHED},
        {"a line LOCKOFF turned off names the standby: the same", true, STANDBY_OFF, "", LOCK,
         false, STANDBY_OFF_SWITCHED},
        {"the line names the standby, VELDRIX.EXE is missing: nothing changes", false,
         NAMES_STANDBY, "", "", true, NAMES_STANDBY},
        {"the same, from the configuration file", false, NAMES_STANDBY, "/BOOT C:\\VDX", "", true,
         NAMES_STANDBY},
        {"the standby's name across two sectors: nothing changes", true, ACROSS_SECTORS, "", LOCK,
         true, ACROSS_SECTORS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LockRig rig;
        rig.configure("1\r\n", "secret");
        if (c.lock) rig.machine.write_file("C:\\VDX\\VELDRIX.EXE", LOCK);
        rig.machine.write_file("C:\\VDX\\VELDRIX.COM", STANDBY);
        if (!c.config.empty()) rig.machine.write_file("C:\\CONFIG.SYS", c.config);
        rig.machine.set_command_tail(c.tail);
        rig.machine.type("secret\r");
        ASSERT_EQ(rig.run().exit_code, 0);
        EXPECT_EQ(rig.machine.file_exists("C:\\VDX\\VELDRIX.EXE"), !c.lock_after.empty());
        EXPECT_EQ(rig.machine.read_file("C:\\VDX\\VELDRIX.EXE"), c.lock_after);
        EXPECT_EQ(rig.machine.file_exists("C:\\VDX\\VELDRIX.COM"), c.standby_after);
        if (c.standby_after) {
            EXPECT_EQ(rig.machine.read_file("C:\\VDX\\VELDRIX.COM"), STANDBY);
        }
        EXPECT_EQ(rig.machine.read_file("C:\\CONFIG.SYS"), c.config_after);
    }
}

}  // namespace
}  // namespace lock_test

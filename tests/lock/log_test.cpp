// VELDRIX.LOG byte for byte: the new-log header, access records, correct-password lines,
// illegal-attempt records and configuration warnings.
#include <gtest/gtest.h>

#include "lock_rig.h"

namespace lock_test {
namespace {

const std::string RULE(76, '\xC4');

std::vector<std::string> header(const std::string& date, const char* time) {
    return {
        RULE,
        std::string(29, ' ') + cp437("╥╥ ╓─ ╥  ╓╖ ╓╖ ╥  ╙╥╜"),
        std::string(29, ' ') + cp437("║║ ╟─ ║  ║║ ╟╜ ║   ║ "),
        std::string(29, ' ') + cp437("╙╜ ╙─ ╙─ ╙╜ ╨╙ ╨  ╓╨╖"),
        std::string(37, ' ') + "V 2.0",
        std::string(22, ' ') + "Veldrix Support BBS  (555) 555-0142",
        RULE,
        std::string(29, ' ') + "VELDRIX.LOG Not Found",
        std::string(17, ' ') + "New Log Started On " + date,
        time_line(time),
    };
}

std::vector<std::string> access(char key, const std::string& date, const char* time) {
    return {RULE, std::string(13, ' ') + "System Access By Key # " + key + " On " + date,
            time_line(time), std::string(27, ' ') + "Correct Password Entered!"};
}

std::vector<std::string> attempt(char key, const std::string& date, const char* time) {
    return {
        RULE,
        std::string(26, ' ') + cp437("┌──────[ WARNING ]───────┐"),
        std::string(26, ' ') + cp437("│  Illegal Attempt Made  │"),
        std::string(26, ' ') + cp437("└────────────────────────┘"),
        std::string(28, ' ') + date,
        time_line(time),
        std::string(16, ' ') + "Key # " + key + " Attempted Password " + cp437("═════►") + " ",
    };
}

const std::vector<std::string> CONFIG_WARNING = {
    std::string(26, ' ') + cp437("┌──────[ WARNING ]───────┐"),
    std::string(26, ' ') + cp437("│    PW.DAT Not Found    │"),
    std::string(26, ' ') + cp437("└────────────────────────┘"),
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string MONDAY = "Monday 7 March 1994.";

TEST(AccessLog, FirstRunEndingWithKeyTwoHoldsFourteenLines) {
    LockRig rig;
    rig.configure("2\r\n", "first", "second");
    rig.remove("C:\\VDX\\VELDRIX.LOG");
    rig.machine.type("2second\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    // The header's time follows the splash (4 150 ms) and the new-log beep (100 ms); the access
    // comes after the 3 s of the new-log screen.
    const auto expected = header(MONDAY, "09:05:11") + access('2', MONDAY, "09:05:14");
    ASSERT_EQ(expected.size(), 14u);
    EXPECT_EQ(rig.log(), lines(expected));
}

TEST(AccessLog, TwoWrongAttemptsThenTheRightOne) {
    LockRig rig;
    rig.configure("1\r\n", "Secret");
    rig.machine.write_file("C:\\VDX\\VELDRIX.LOG", "EARLIER\r\n");
    rig.machine.type("secret\rSecret \rSecret\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    // Each alarm lasts 17 795 ms of the virtual clock.
    const auto expected = std::vector<std::string>{"EARLIER"} + attempt('1', MONDAY, "09:05:07") +
                          attempt('1', MONDAY, "09:05:24") + access('1', MONDAY, "09:05:42");
    EXPECT_EQ(rig.log(), lines(expected));
}

TEST(AccessLog, MissingConfigurationOnAFirstRun) {
    LockRig rig;
    rig.remove("C:\\VDX\\VELDRIX.LOG");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(rig.log(), lines(header(MONDAY, "09:05:11") + CONFIG_WARNING));
}

TEST(AccessLog, MissingPasswordFileOfKeyTwoIsTheSameWarning) {
    LockRig rig;
    rig.configure("2\r\n", "first");
    rig.machine.type("2");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(rig.log(), lines(CONFIG_WARNING));
    EXPECT_TRUE(rig.tails().empty());
}

TEST(AccessLog, DatesAndTimesOfTheAccessRecord) {
    struct Case {
        int year, month, day, hour, minute, second;
        std::string date;
        const char* time;
    };
    const std::vector<Case> cases = {
        {1994, 3, 7, 9, 5, 7, "Monday 7 March 1994.", "09:05:07"},
        {1994, 12, 31, 23, 59, 59, "Saturday 31 December 1994.", "23:59:59"},
        {1995, 1, 1, 0, 0, 0, "Sunday 1 January 1995.", "00:00:00"},
        {1996, 2, 29, 10, 5, 30, "Thursday 29 February 1996.", "10:05:30"},
        {1999, 9, 15, 12, 0, 9, "Wednesday 15 September 1999.", "12:00:09"},
        {2000, 6, 2, 18, 30, 0, "Friday 2 June 2000.", "18:30:00"},
        {1994, 11, 8, 7, 7, 7, "Tuesday 8 November 1994.", "07:07:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        LockRig rig;
        rig.configure("1\r\n", "pw");
        rig.machine.set_date_time(c.year, c.month, c.day, c.hour, c.minute, c.second);
        rig.machine.type("pw\r");
        ASSERT_EQ(rig.run().exit_code, 0);
        EXPECT_EQ(rig.log(), lines(access('1', c.date, c.time)));
    }
}

TEST(AccessLog, TheAttemptIsNeverWrittenAndEveryRecordIsTheSame) {
    LockRig rig;
    rig.configure("1\r\n", "right");
    rig.machine.type("xyzzy\r\rright\r");
    ASSERT_EQ(rig.run().exit_code, 0);
    std::string log = rig.log();
    EXPECT_EQ(log.find("xyzzy"), std::string::npos);
    EXPECT_EQ(log.find("right"), std::string::npos);
    EXPECT_EQ(log, lines(attempt('1', MONDAY, "09:05:07") + attempt('1', MONDAY, "09:05:24") +
                         access('1', MONDAY, "09:05:42")));
}

TEST(AccessLog, ALogThatCannotBeOpenedLosesItsRecordsAndTheLockGoesOn) {
    LockRig rig;
    rig.configure("1\r\n", "right");
    rig.machine.write_file("C:\\VDX\\VELDRIX.LOG", "KEPT\r\n");
    rig.machine.fail_opens_of("C:\\VDX\\VELDRIX.LOG");
    rig.machine.type("wrong\rright\r");
    testpc::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(rig.log(), "KEPT\r\n");
    EXPECT_EQ(rig.machine.now_ms(), 17795u);  // the alarm still played in full
}

}  // namespace
}  // namespace lock_test

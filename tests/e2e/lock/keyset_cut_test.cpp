// A power cut at every file step of KEYSET under a new key setting on the simulated PC (the
// password files, VELDRIX.CFG, the configuration file's INSTALL= line), then the next starts as
// the user meets them, through CONFIG.SYS and AUTOEXEC.BAT: the start asks, and exactly one of the
// old and the new password of each key it offers opens it. Also under a disk cache that writes
// behind, whose cut (and the power off after a whole run) loses every write not committed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/types.h"
#include "e2e/support/pc_fixture.h"

namespace {

const std::string CONFIG_SYS =
    "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nFILES=30\r\n";
const std::string NEW_CONFIG_SYS =
    "SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX VELDRIX_PWKEY=Other77\r\n"
    "FILES=30\r\n";

void arrange(e2e::Pc& pc) {
    pc.make_directory("C:\\VDX");
    for (const char* name : {VELDRIX_EXE, KEYSET_EXE, CIPHER_BATCH_NAME, CIPHER_PROGRAM_A_NAME,
                             CIPHER_PROGRAM_B_NAME}) {
        pc.install(name, "C:\\VDX");
    }
    pc.write_file("C:\\OLDKEYS.BAT", "@ECHO OFF\r\nCD\\VDX\r\nKEYSET\r\nCD\\\r\n");
    pc.write_file("C:\\NEWKEYS.BAT",
                  "@ECHO OFF\r\nSET VELDRIX_PWKEY=Other77\r\nCD\\VDX\r\nKEYSET\r\nCD\\\r\n");
    pc.write_file("C:\\AUTOEXEC.BAT",
                  "@ECHO OFF\r\nSET VELDRIX_PWKEY=Other77\r\nCD\\VDX\r\n"
                  "VELDRIX\r\nCD\\\r\nECHO The start-up goes on\r\n");
    pc.write_file("C:\\CONFIG.SYS", CONFIG_SYS);
}

// A start with `keys` then a line for the prompt: whether the prompt came (the lock opened).
bool opens(e2e::Pc& pc, const std::string& keys) {
    e2e::RunResult result = pc.boot(keys + "\rECHO OPEN>C:\\OPEN.TXT\rEXIT\r");
    const bool opened = pc.file_exists("C:\\OPEN.TXT");
    std::remove(pc.host_path("C:\\OPEN.TXT").c_str());
    return opened && result.exit_code == 0;
}

int steps_counted(const std::string& counter) {
    std::ifstream in(counter);
    int count = 0;
    in >> count;
    return count;
}

// Under the write-behind cache every WRITE_BEHIND_CUT_EVERY-th step is cut (every 2nd; the
// sanitizer build, where each start of the PC costs several times as much, every 7th).
#ifndef WRITE_BEHIND_CUT_EVERY
#define WRITE_BEHIND_CUT_EVERY 2
#endif

void cut_at_every_step(bool write_behind) {
    bool finished = false;
    int new_ones = 0;
    for (int step = 1; !finished && step < 1000;
         step += write_behind ? WRITE_BEHIND_CUT_EVERY : 1) {
        SCOPED_TRACE("power cut at file step " + std::to_string(step));
        e2e::Pc pc;
        arrange(pc);
        ASSERT_EQ(pc.run("OLDKEYS", "2Tulip42\rTulip42\rRose5\rRose5\r").exit_code, 0);
        const std::string counter = pc.dir() + "-cut-steps";
        pc.set_host_env("LD_PRELOAD", VELDRIX_POWER_CUT_SHIM);
        pc.set_host_env("VELDRIX_CUT_AT", std::to_string(step));
        pc.set_host_env("VELDRIX_CUT_COUNTER", counter);
        pc.set_host_env("VELDRIX_CUT_ROOT", pc.dir());
        pc.set_host_env("ASAN_OPTIONS", "verify_asan_link_order=0");
        if (write_behind) pc.set_host_env("VELDRIX_CUT_CACHE", "write-behind");
        pc.run("NEWKEYS", "Tulip42\r2Lily9\rLily9\rIris3\rIris3\r");
        for (const char* name : {"LD_PRELOAD", "VELDRIX_CUT_AT", "VELDRIX_CUT_COUNTER",
                                 "VELDRIX_CUT_ROOT", "VELDRIX_CUT_CACHE"}) {
            pc.set_host_env(name, "");
        }
        finished = steps_counted(counter) < step;  // the run ended before the chosen step
        std::remove(counter.c_str());
        std::filesystem::remove_all(counter + "-cache");

        // The next start with no key: it waits on a page of the lock's.
        e2e::RunResult waiting = pc.boot("");
        ASSERT_TRUE(waiting.powered_off) << waiting.errors;
        const e2e::Screen screen = pc.screen();
        const bool key_page = screen.shows(33, 12, "Enter Key Number");
        ASSERT_TRUE(key_page || screen.shows(34, 13, "Enter Password"))
            << "the start did not ask: " << screen.row_text(12);
        const std::string key_1 = key_page ? "1" : "";
        const bool old_opens = opens(pc, key_1 + "Tulip42");
        const bool new_opens = opens(pc, key_1 + "Lily9");
        EXPECT_NE(old_opens, new_opens);
        if (key_page) {
            EXPECT_NE(opens(pc, "2Rose5"), opens(pc, "2Iris3"));
        }
        const std::string config = pc.read_file("C:\\CONFIG.SYS");
        EXPECT_TRUE(config == CONFIG_SYS || config == NEW_CONFIG_SYS) << config;
        if (finished) {
            EXPECT_EQ(config, NEW_CONFIG_SYS);
        }
        new_ones += new_opens ? 1 : 0;
        if (::testing::Test::HasFailure()) break;  // one step's report is enough
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(new_ones, 1);
}

TEST(KeysetCut, AKeyChangeCutAtEveryFileStepLeavesAStartThatAsks) {
    cut_at_every_step(false);
}

TEST(KeysetCut, UnderAWriteBehindCache) {
    cut_at_every_step(true);
}

}  // namespace

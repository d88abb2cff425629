// A power cut at every file step of KEYSET under a new key setting on the simulated PC
// (VELDRIX.CFG, the password files, the configuration file's INSTALL= line), then the next starts
// as the user meets them, through the configuration file and AUTOEXEC.BAT: the start asks from the
// configuration file, and exactly one of the old and the new password of each key it offers opens
// it. Also under a disk cache that writes behind, whose cut (and the power off after a whole run)
// loses every write not committed.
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

// How the new key was set, and which configuration file DOS reads.
struct Way {
    const char* what;
    bool set_in_autoexec;  // the manual's way: SET VELDRIX_PWKEY at the head of AUTOEXEC.BAT
    const char* config_file;
};

// The batch leaves a mark before its VELDRIX line: a start that shows it ran the batch before
// any lock asked.
void arrange(e2e::Pc& pc, const Way& way) {
    pc.make_directory("C:\\VDX");
    for (const char* name : {VELDRIX_EXE, KEYSET_EXE, CIPHER_BATCH_NAME, CIPHER_PROGRAM_A_NAME,
                             CIPHER_PROGRAM_B_NAME}) {
        pc.install(name, "C:\\VDX");
    }
    pc.write_file("C:\\OLDKEYS.BAT", "@ECHO OFF\r\nCD\\VDX\r\nKEYSET\r\n");
    pc.write_file("C:\\NEWKEYS.BAT",
                  "@ECHO OFF\r\nSET VELDRIX_PWKEY=Other77\r\nCD\\VDX\r\nKEYSET\r\nCD\\\r\n");
    pc.write_file("C:\\AUTOEXEC.BAT",
                  std::string("@ECHO OFF\r\n") +
                      (way.set_in_autoexec ? "SET VELDRIX_PWKEY=Other77\r\n" : "") +
                      "ECHO BATCH>C:\\BATCH.TXT\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n"
                      "ECHO The start-up goes on\r\n");
    pc.write_file(way.config_file, CONFIG_SYS);
}

// A start with `keys` then a line for the prompt: whether the prompt came (the lock opened).
bool opens(e2e::Pc& pc, const std::string& keys) {
    e2e::RunResult result = pc.boot(keys + "\rECHO OPEN>C:\\OPEN.TXT\rEXIT\r");
    const bool opened = pc.file_exists("C:\\OPEN.TXT");
    std::remove(pc.host_path("C:\\OPEN.TXT").c_str());
    std::remove(pc.host_path("C:\\BATCH.TXT").c_str());
    return opened && result.exit_code == 0;
}

// Whether any file of the directory holds `text` as it lies on the disk.
bool any_file_holds(const std::string& host_dir, const std::string& text) {
    for (const auto& entry : std::filesystem::directory_iterator(host_dir)) {
        if (!entry.is_regular_file()) continue;
        if (e2e::read_host_file(entry.path().string()).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int steps_counted(const std::string& counter) {
    std::ifstream in(counter);
    int count = 0;
    in >> count;
    return count;
}

// The key changed with KEYSET (new passwords too), the key set the manual's way or at the prompt
// only (so that only the INSTALL= line can hand it to the next start), cut at every file step. The
// next start asks from the configuration file, before the batch runs, wherever DOS finds one (the
// only start the batch guards is a plain CONFIG.SYS cut between its two renames: FDCONFIG.SYS has
// its stand-in then), and exactly one of the old and the new password of each key opens it.
// Under the write-behind cache every WRITE_BEHIND_CUT_EVERY-th step is cut (every 2nd; the
// sanitizer build, where each start of the PC costs several times as much, every 7th).
#ifndef WRITE_BEHIND_CUT_EVERY
#define WRITE_BEHIND_CUT_EVERY 2
#endif

void cut_at_every_step(bool write_behind) {
    const Way ways[] = {
        {"the key in AUTOEXEC.BAT", true, "C:\\CONFIG.SYS"},
        {"the key at the prompt only", false, "C:\\CONFIG.SYS"},
        {"the key at the prompt only, FDCONFIG.SYS", false, "C:\\FDCONFIG.SYS"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const bool freedos = std::string(way.config_file) == "C:\\FDCONFIG.SYS";
        // The PC with the old keys, as each cut meets it (each step starts from a copy of it).
        e2e::Pc before;
        arrange(before, way);
        ASSERT_EQ(before.run("OLDKEYS", "2Tulip42\rTulip42\rRose5\rRose5\r").exit_code, 0);
        bool finished = false;
        int new_ones = 0;
        for (int step = 1; !finished && step < 1000;
             step += write_behind ? WRITE_BEHIND_CUT_EVERY : 1) {
            SCOPED_TRACE("power cut at file step " + std::to_string(step));
            e2e::Pc pc;
            pc.copy_from(before);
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
            const bool config_found =
                pc.file_exists("C:\\FDCONFIG.SYS") || pc.file_exists("C:\\CONFIG.SYS");
            e2e::RunResult waiting = pc.boot("");
            ASSERT_TRUE(waiting.powered_off) << waiting.errors;
            const e2e::Screen screen = pc.screen();
            const bool key_page = screen.shows(33, 12, "Enter Key Number");
            ASSERT_TRUE(key_page || screen.shows(34, 13, "Enter Password"))
                << "the start did not ask: " << screen.row_text(12);
            EXPECT_EQ(pc.file_exists("C:\\BATCH.TXT"), !config_found && !freedos)
                << "the run from the configuration file did not ask";
            std::remove(pc.host_path("C:\\BATCH.TXT").c_str());
            const std::string key_1 = key_page ? "1" : "";
            const bool old_opens = opens(pc, key_1 + "Tulip42");
            const bool new_opens = opens(pc, key_1 + "Lily9");
            EXPECT_NE(old_opens, new_opens);
            if (key_page) {
                EXPECT_NE(opens(pc, "2Rose5"), opens(pc, "2Iris3"));
            }
            const std::string config = pc.read_file(way.config_file);
            EXPECT_TRUE(config == CONFIG_SYS || config == NEW_CONFIG_SYS) << config;
            if (freedos) {
                EXPECT_FALSE(pc.file_exists("C:\\CONFIG.SYS"));  // no stand-in left
            }
            if (finished) {
                EXPECT_EQ(config, NEW_CONFIG_SYS);
                EXPECT_EQ(pc.read_file("C:\\VDX\\VELDRIX.CFG"), "2\r\n");
            }
            for (const char* plain : {"Tulip42", "Lily9", "Rose5", "Iris3"}) {
                EXPECT_FALSE(any_file_holds(pc.host_path("C:\\VDX"), plain)) << plain;
            }
            new_ones += new_opens ? 1 : 0;
            if (::testing::Test::HasFailure()) break;  // one step's report is enough
        }
        EXPECT_TRUE(finished);
        EXPECT_GT(new_ones, 1);
    }
}

TEST(KeysetCut, AKeyChangeCutAtEveryFileStepLeavesAStartThatAsks) {
    cut_at_every_step(false);
}

TEST(KeysetCut, UnderAWriteBehindCache) {
    cut_at_every_step(true);
}

}  // namespace

// A power cut at every file step of an installation on the simulated PC, a first one and one over
// an earlier installation: every file that the start-up files run as the lock is a whole lock,
// the next start as the user meets it asks for the password wherever the start-up names the lock,
// and runs every line of the user's; SETTLER run again then ends as one whole installation, and
// the start after it asks. Each sweep runs twice: on a disk that writes through, and under a disk
// cache that writes behind, whose cut also loses every write that was not committed (COPY's among
// them).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/types.h"
#include "e2e/support/pc_fixture.h"
#include "platform/pc/dosfs/dosfs.h"

namespace {

const std::vector<std::string> PACKAGE(std::begin(PACKAGE_FILES), std::end(PACKAGE_FILES));
const std::string PASSWORD = "Tulip42";
const std::string ADDED = "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n";
const std::string OLD_AUTOEXEC = "PROMPT $P$G\r\nSET OLD=1\r\nECHO The old start-up goes on\r\n";
const std::string OLD_CONFIG = "FILES=30\r\nSWITCHES=/F\r\n";
const std::string NEW_CONFIG =
    "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\nFILES=30\r\nSWITCHES=/F /N\r\n";

std::string package_bytes(const std::string& dos_name) {
    std::ifstream in(e2e::package_dir() + "/" + dosfs::cp437_to_utf8(dos_name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

bool shows_anywhere(const e2e::Pc& pc, const std::string& text) {
    e2e::Screen screen = pc.screen();
    for (int row = 1; row <= 25; ++row) {
        if (screen.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// SETTLER from A: with the offered answers; KEYSET asks for the current password first when the
// lock is configured.
std::string settler_keys(bool configured) {
    std::string keys = "A:\rSETTLER\r\r\r\r\rN";
    if (configured) keys += PASSWORD + "\r";
    return keys + "1" + PASSWORD + "\r" + PASSWORD + "\r\r";
}

// KEYSET asks for the current password when there is a PW1.DAT, also one that its recovery puts
// in place first: a replacement that the cut left with its new form and a whole journal that says
// the new form is whole ("Q7J", stage 01h, the name's length and the name, 4 check bytes).
bool configured(const e2e::Pc& pc) {
    if (pc.file_exists("C:\\VDX\\PW1.DAT")) return true;
    const std::string journal = pc.read_file("C:\\VDX\\Q7WORK.JOB");
    const bool whole_journal = journal.size() >= 5 && journal[3] == '\x01' &&
                               journal.size() == 5u + static_cast<uint8_t>(journal[4]) + 4u;
    return whole_journal && pc.file_exists("C:\\VDX\\Q7WORK.NEW");
}

// The earlier installation's lock: another file than the package's, which runs the same.
std::string earlier_lock() {
    return package_bytes(VELDRIX_EXE) + "an earlier version";
}

std::vector<std::string> dos_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes.substr(0, bytes.find('\x1A')));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Each file that the next start runs as the lock is a whole lock, the earlier one or the new one:
// the program of every INSTALL= line of CONFIG.SYS, which the kernel starts before anything could
// finish a cut step (and where no break reaches), and what the start batch's VELDRIX line finds,
// VELDRIX.COM before VELDRIX.EXE.
void expect_whole_locks(const e2e::Pc& pc) {
    auto whole = [&](const std::string& path) {
        const std::string bytes = pc.read_file(path);
        return pc.file_exists(path) &&
               (bytes == package_bytes(VELDRIX_EXE) || bytes == earlier_lock());
    };
    for (const std::string& line : dos_lines(pc.read_file("C:\\CONFIG.SYS"))) {
        if (line.rfind("INSTALL=", 0) != 0) continue;
        const std::string program = line.substr(8, line.find(' ') - 8);
        EXPECT_TRUE(whole(program)) << "CONFIG.SYS: " << line;
    }
    for (const std::string& line : dos_lines(pc.read_file("C:\\AUTOEXEC.BAT"))) {
        if (line != "VELDRIX") continue;
        const std::string found = pc.file_exists("C:\\VDX\\VELDRIX.COM") ? "C:\\VDX\\VELDRIX.COM"
                                                                         : "C:\\VDX\\VELDRIX.EXE";
        EXPECT_TRUE(whole(found)) << "AUTOEXEC.BAT's VELDRIX line finds " << found;
    }
}

void arrange(e2e::Pc& pc) {
    for (const std::string& name : PACKAGE) pc.install(name, "A:\\");
    pc.write_file("C:\\AUTOEXEC.BAT", OLD_AUTOEXEC);
    pc.write_file("C:\\CONFIG.SYS", OLD_CONFIG);
}

void expect_installed(const e2e::Pc& pc) {
    for (const std::string& name : PACKAGE) {
        EXPECT_EQ(pc.read_file("C:\\VDX\\" + name), package_bytes(name))
            << dosfs::cp437_to_utf8(name);
    }
    EXPECT_FALSE(pc.file_exists("C:\\VDX\\VELDRIX.COM"));
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.BAT"), ADDED + OLD_AUTOEXEC);
    EXPECT_EQ(pc.read_file("C:\\AUTOEXEC.VDX"), OLD_AUTOEXEC);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.SYS"), NEW_CONFIG);
    EXPECT_EQ(pc.read_file("C:\\CONFIG.VDX"), OLD_CONFIG);
}

// Every file step is cut; the sanitizer build, where each start of the PC costs several times
// as much, cuts every CUT_EVERY-th one (its ctest run would otherwise take most of CI's time).
// Under the write-behind cache every WRITE_BEHIND_CUT_EVERY-th one is cut (every 3rd, the sanitizer
// build every 21st), which keeps the second pair of sweeps to a third of the first pair's time.
#ifndef CUT_EVERY
#define CUT_EVERY 1
#endif
#ifndef WRITE_BEHIND_CUT_EVERY
#define WRITE_BEHIND_CUT_EVERY 3
#endif

enum class Disk { writes_through, writes_behind };

void cut_at_every_step(bool over_an_installation, Disk disk) {
    const bool behind = disk == Disk::writes_behind;
    const int every = behind ? WRITE_BEHIND_CUT_EVERY : CUT_EVERY;
    // The PC as each cut meets it: arranged and, over an installation, installed once with the
    // earlier lock and switched off (each step starts from a copy of it).
    e2e::Pc before;
    arrange(before);
    std::string keys = settler_keys(false);
    if (over_an_installation) {
        before.write_file("A:\\VELDRIX.EXE", earlier_lock());
        e2e::RunResult first = before.boot(keys + PASSWORD + "\r");
        ASSERT_TRUE(first.powered_off) << first.errors;
        ASSERT_EQ(before.read_file("C:\\VDX\\VELDRIX.EXE"), earlier_lock());
        before.install(VELDRIX_EXE, "A:\\");
        keys = PASSWORD + "\r" + settler_keys(true);
    }
    bool finished = false;
    for (int step = 1; !finished && step < 2000; step += every) {
        SCOPED_TRACE("power cut at file step " + std::to_string(step));
        e2e::Pc pc;
        pc.copy_from(before);
        pc.set_host_env("LD_PRELOAD", VELDRIX_POWER_CUT_SHIM);
        pc.set_host_env("VELDRIX_CUT_AT", std::to_string(step));
        pc.set_host_env("VELDRIX_CUT_COUNTER", pc.dir() + "-cut-steps");
        pc.set_host_env("VELDRIX_CUT_ROOT", pc.dir());
        pc.set_host_env("ASAN_OPTIONS", "verify_asan_link_order=0");
        if (behind) pc.set_host_env("VELDRIX_CUT_CACHE", "write-behind");
        e2e::RunResult cut = pc.boot(keys + PASSWORD + "\r");
        for (const char* name : {"LD_PRELOAD", "VELDRIX_CUT_AT", "VELDRIX_CUT_COUNTER",
                                 "VELDRIX_CUT_ROOT", "VELDRIX_CUT_CACHE"}) {
            pc.set_host_env(name, "");
        }
        std::remove((pc.dir() + "-cut-steps").c_str());
        std::filesystem::remove_all(pc.dir() + "-cut-steps-cache");
        finished = cut.powered_off;  // the whole session ran: no step left to cut at
        if (finished) {
            expect_installed(pc);
            break;
        }

        expect_whole_locks(pc);

        // The next start, as the user meets it: a wrong password, then the right one.
        const std::string log_before = pc.read_file("C:\\VDX\\VELDRIX.LOG");
        const bool lock_named =
            pc.read_file("C:\\AUTOEXEC.BAT").find("VELDRIX") != std::string::npos ||
            pc.read_file("C:\\CONFIG.SYS").find("VELDRIX") != std::string::npos;
        e2e::RunResult next = pc.boot("Wrong1\r" + PASSWORD + "\r");
        ASSERT_TRUE(next.powered_off) << next.errors;
        const std::string log_after = pc.read_file("C:\\VDX\\VELDRIX.LOG");
        const bool asked = count_of(log_after, "Illegal Attempt Made") >
                           count_of(log_before, "Illegal Attempt Made");
        if (over_an_installation || lock_named) {
            EXPECT_TRUE(asked) << "the start-up went on without the password";
            EXPECT_GT(count_of(log_after, "Correct Password Entered!"),
                      count_of(log_before, "Correct Password Entered!"));
        }
        EXPECT_TRUE(shows_anywhere(pc, "The old start-up goes on"))
            << "the user's lines did not run";

        // SETTLER run again, then the start after it.
        const std::string log_again = pc.read_file("C:\\VDX\\VELDRIX.LOG");
        e2e::RunResult again = pc.boot((asked ? PASSWORD + "\r" : "") +
                                       settler_keys(configured(pc)) + "Wrong1\r" + PASSWORD + "\r");
        ASSERT_TRUE(again.powered_off) << again.errors;
        expect_installed(pc);
        const std::string log_last = pc.read_file("C:\\VDX\\VELDRIX.LOG");
        EXPECT_GT(count_of(log_last, "Illegal Attempt Made"),
                  count_of(log_again, "Illegal Attempt Made"));
        EXPECT_TRUE(shows_anywhere(pc, "The old start-up goes on"));
        if (::testing::Test::HasFailure()) break;  // one step's report is enough
    }
    EXPECT_TRUE(finished);
}

TEST(InstallationCut, FirstInstallationCutAtEveryFileStep) {
    cut_at_every_step(false, Disk::writes_through);
}

TEST(InstallationCut, ReinstallationCutAtEveryFileStep) {
    cut_at_every_step(true, Disk::writes_through);
}

TEST(InstallationCut, FirstInstallationUnderAWriteBehindCache) {
    cut_at_every_step(false, Disk::writes_behind);
}

TEST(InstallationCut, ReinstallationUnderAWriteBehindCache) {
    cut_at_every_step(true, Disk::writes_behind);
}

// The shim's write-behind cache on its own: the end of a session under it (the power goes off)
// takes back the bytes COPY wrote, which nothing commits, and keeps the file's name; the cipher
// program's new form, committed and flushed, stays. Without the cache COPY's file stays whole.
TEST(WriteBehindCache, ThePowerOffLosesWhatNoCommitCoveredAndKeepsTheRest) {
    for (const Disk disk : {Disk::writes_through, Disk::writes_behind}) {
        const bool behind = disk == Disk::writes_behind;
        SCOPED_TRACE(behind ? "a disk cache that writes behind" : "a disk that writes through");
        e2e::Pc pc;
        pc.install(CIPHER_PROGRAM_A_NAME, "C:\\");
        const std::string letter = "Dear owner\r\n";
        pc.write_file("C:\\LETTER.TXT", letter);
        pc.write_file("A:\\NOTE.TXT", "a note\r\n");
        const std::string counter = pc.dir() + "-cut-steps";
        pc.set_host_env("LD_PRELOAD", VELDRIX_POWER_CUT_SHIM);
        pc.set_host_env("VELDRIX_CUT_AT", "1000000");  // no cut before the end
        pc.set_host_env("VELDRIX_CUT_COUNTER", counter);
        pc.set_host_env("VELDRIX_CUT_ROOT", pc.dir());
        pc.set_host_env("ASAN_OPTIONS", "verify_asan_link_order=0");
        if (behind) pc.set_host_env("VELDRIX_CUT_CACHE", "write-behind");
        EXPECT_EQ(pc.run(std::string(CIPHER_PROGRAM_A_NAME) + " \"38\" LETTER.TXT").exit_code, 0);
        pc.run("COPY A:\\NOTE.TXT C:\\NOTE.TXT");
        for (const char* name : {"LD_PRELOAD", "VELDRIX_CUT_AT", "VELDRIX_CUT_COUNTER",
                                 "VELDRIX_CUT_ROOT", "VELDRIX_CUT_CACHE"}) {
            pc.set_host_env(name, "");
        }
        std::remove(counter.c_str());
        std::filesystem::remove_all(counter + "-cache");
        const std::string enciphered = pc.read_file("C:\\LETTER.TXT");
        EXPECT_GT(enciphered.size(), letter.size());
        EXPECT_EQ(enciphered.find("Dear owner"), std::string::npos);
        EXPECT_TRUE(pc.file_exists("C:\\NOTE.TXT"));
        EXPECT_EQ(pc.read_file("C:\\NOTE.TXT"), behind ? "" : "a note\r\n");
    }
}

}  // namespace

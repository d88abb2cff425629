// An interrupted change, then the next run in the simulated PC: the real FILEWARD, command
// interpreter, cipher batch and cipher programs. The states that a power loss at each file
// operation of the cipher leaves are made on the scripted test machine by the cipher core itself,
// then copied into a fresh PC; the core's recovery, run on another copy, says what the programs
// must leave.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cipher/file_cipher.h"
#include "common/package_files.h"
#include "e2e/support/pc_fixture.h"
#include "platform/platform.h"
#include "platform/test/test_machine.h"

namespace {

constexpr const char* BATCH = "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT";
constexpr const char* PROGRAM_A = "\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM";
constexpr const char* PROGRAM_B = "\xCD\xCD\xCDQ7\xCD\xCD\xCD.COM";
const char* const WORK_FILES[] = {"C:\\Q7WORK.NEW", "C:\\Q7WORK.OLD", "C:\\Q7WORK.JOB"};
const std::string PLAIN = "Quarterly figures\r\n" + std::string(20000, 'x') + "\r\nend\r\n";

using Files = std::vector<std::pair<std::string, std::string>>;  // C:\ name, bytes

Files files_of(testpc::TestMachine& machine) {
    std::vector<dosfs::Entry> entries;
    machine.file_system().list("C:\\*.*", entries);
    Files files;
    for (const dosfs::Entry& entry : entries) {
        if (!entry.directory)
            files.emplace_back(entry.name, machine.read_file("C:\\" + entry.name));
    }
    return files;
}

// Runs `entry` on a fresh test machine holding `files`; the power fails after `operations`
// file operations (-1: never). Gives whether the power failed, and the files left.
template <typename Entry>
bool run_on_test_machine(const Files& files, int operations, Entry entry, Files& left) {
    testpc::TestMachine machine;
    for (const auto& file : files) machine.write_file("C:\\" + file.first, file.second);
    static Entry* current = nullptr;
    current = &entry;
    machine.power_loss_after(operations);
    const testpc::Outcome outcome = machine.run([] {
        (*current)();
        end_program(0);
    });
    machine.power_loss_after(-1);
    left = files_of(machine);
    return outcome.kind == testpc::Outcome::power_lost;
}

std::string file_in(const Files& files, const std::string& name) {
    for (const auto& file : files) {
        if (file.first == name) return file.second;
    }
    return "";
}

// What the recovery makes of a state: whether it finished or undid the change of BIG.DAT, and
// BIG.DAT afterwards.
struct Recovered {
    bool changed_file = false;
    std::string file;
};

Recovered recover(const Files& state) {
    Recovered recovered;
    Files left;
    run_on_test_machine(
        state, -1,
        [&recovered] {
            BoundedString<12> replaced;
            const RecoveryResult result = recover_replacement("BIG.DAT", &replaced);
            recovered.changed_file = recovery_changed_file(result, replaced, "BIG.DAT");
        },
        left);
    recovered.file = file_in(left, "BIG.DAT");
    return recovered;
}

class InterruptedChangeE2e : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        Files left;
        run_on_test_machine(
            {{"BIG.DAT", PLAIN}}, -1, [] { cipher_file_in_place("BIG.DAT", "38"); }, left);
        enciphered = file_in(left, "BIG.DAT");
        ASSERT_EQ(enciphered.compare(0, 7, "\x1AQ7CIPH"), 0);
        old_form = GetParam() ? enciphered : PLAIN;
    }

    std::string other_form(const std::string& form) const {
        return form == PLAIN ? enciphered : PLAIN;
    }

    // A fresh PC with the package's FILEWARD and cipher tools and the crash's files in C:\.
    void prepare(e2e::Pc& pc, const Files& state) {
        for (const char* name : {FILEWARD_EXE, BATCH, PROGRAM_A, PROGRAM_B})
            pc.install(name, "C:\\");
        for (const auto& file : state) pc.write_file("C:\\" + file.first, file.second);
    }

    static bool shows(const e2e::Pc& pc, const std::string& text) {
        const e2e::Screen screen = pc.screen();
        for (int row = 1; row <= 25; ++row) {
            if (screen.row_text(row).find(text) != std::string::npos) return true;
        }
        return false;
    }

    static void expect_no_work_files(const e2e::Pc& pc) {
        for (const char* work : WORK_FILES) EXPECT_FALSE(pc.file_exists(work)) << work;
    }

    std::string enciphered, old_form;
};

TEST_P(InterruptedChangeE2e, FilewardAndTheBatchLeaveWhatTheRecoveryDidAtEveryCrashPoint) {
    int recovered_states = 0, states_without_the_file = 0;
    for (int at = 0; at < 500; ++at) {
        SCOPED_TRACE("power lost after " + std::to_string(at) + " file operations");
        Files state;
        if (!run_on_test_machine(
                {{"BIG.DAT", old_form}}, at, [] { cipher_file_in_place("BIG.DAT", "38"); }, state))
            break;
        const Recovered recovered = recover(state);
        ASSERT_TRUE(recovered.file == PLAIN || recovered.file == enciphered);
        const bool had_file = !file_in(state, "BIG.DAT").empty();
        if (recovered.changed_file) ++recovered_states;
        if (!had_file) ++states_without_the_file;
        // The recovery's work stays; otherwise the call changes the file as asked.
        const std::string expected =
            recovered.changed_file ? recovered.file : other_form(recovered.file);

        e2e::Pc fileward;
        prepare(fileward, state);
        const e2e::RunResult run = fileward.run("FILEWARD", "BIG.DAT\r");
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(fileward.read_file("C:\\BIG.DAT"), expected);
        expect_no_work_files(fileward);
        EXPECT_FALSE(shows(fileward, "File Not Found In Current Directory!"));
        EXPECT_EQ(shows(fileward, "Success!"), !recovered.changed_file);
        if (recovered.changed_file) {
            EXPECT_TRUE(shows(fileward, expected == PLAIN ? "The File Is Now Plain."
                                                          : "The File Is Now Enciphered."));
            EXPECT_TRUE(shows(fileward, "Nothing Else Was Done. Run FILEWARD Again To Change It."));
            EXPECT_TRUE(fileward.speaker_log().empty());
        }

        e2e::Pc batch;
        prepare(batch, state);
        const e2e::RunResult direct = batch.run(std::string(BATCH, 8) + " \"38\" BIG.DAT");
        EXPECT_EQ(direct.exit_code, recovered.changed_file ? 3 : 0) << direct.errors;
        EXPECT_EQ(batch.read_file("C:\\BIG.DAT"), expected) << "the batch run directly";
        expect_no_work_files(batch);
    }
    EXPECT_GE(recovered_states, 3);
    EXPECT_GE(states_without_the_file, 1);
}

INSTANTIATE_TEST_SUITE_P(Direction, InterruptedChangeE2e, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Deciphering" : "Enciphering";
                         });

}  // namespace

// Interrupted cipher runs: a power loss at every file operation of program A (and of program B's
// recovery after it) never loses the file, and recovery leaves it whole in its old or new form.
#include <gtest/gtest.h>

#include <string>

#include "cipher/file_cipher.h"
#include "cipher/sha256.h"
#include "cipher_fixture.h"
#include "tools/cipher/cipher_programs.h"

namespace {

using namespace cipher_test;
using testpc::Outcome;

class CrashRecovery : public CipherFixture {
  protected:
    // Program A on DATA.TXT, with the power failing after `operations` file operations (-1: never).
    Outcome run_cipher(int operations) {
        machine.set_command_tail(" \"KESTRA61\" DATA.TXT");
        machine.power_loss_after(operations);
        const Outcome outcome = machine.run(run_cipher_program);
        machine.power_loss_after(-1);
        return outcome;
    }
    Outcome run_recovery(int operations = -1) {
        machine.set_command_tail(" DATA.TXT");
        machine.power_loss_after(operations);
        const Outcome outcome = machine.run(run_recovery_program);
        machine.power_loss_after(-1);
        return outcome;
    }

    // Crashes program A at every point, then (with `crash_recovery`) recovery too at every point
    // of its own, and checks after the final recovery that the file is whole.
    void crash_everywhere(const std::string& old_form, const std::string& new_form,
                          bool crash_recovery) {
        bool reached_end = false;
        for (int at = 0; !reached_end && at < 500; ++at) {
            SCOPED_TRACE("power lost after " + std::to_string(at) + " operations");
            machine.write_file("C:\\DATA.TXT", old_form);
            const Outcome outcome = run_cipher(at);
            reached_end = outcome.kind != Outcome::power_lost;
            if (reached_end) {
                EXPECT_EQ(outcome.exit_code, 0);
            } else if (crash_recovery) {
                for (int again = 0; run_recovery(again).kind == Outcome::power_lost; ++again) {
                }
            }
            const Outcome recovery = run_recovery();
            ASSERT_EQ(recovery.kind, Outcome::ended);
            EXPECT_EQ(recovery.exit_code, 0);
            const std::string now = machine.read_file("C:\\DATA.TXT");
            EXPECT_TRUE(now == old_form || now == new_form)
                << "the file is neither its old nor its new form (" << now.size() << " bytes)";
            if (reached_end) EXPECT_TRUE(now == new_form);
            expect_no_work_files();
        }
        EXPECT_TRUE(reached_end);
    }

    std::string plain = random_text(9000, 5);
    std::string enciphered;

    void SetUp() override {
        machine.write_file("C:\\DATA.TXT", plain);
        ASSERT_EQ(run_cipher(-1).exit_code, 0);
        enciphered = machine.read_file("C:\\DATA.TXT");
        ASSERT_NE(enciphered, plain);
    }
};

TEST_F(CrashRecovery, EncipheringInterruptedAnywhere) {
    crash_everywhere(plain, enciphered, false);
}

TEST_F(CrashRecovery, DecipheringInterruptedAnywhere) {
    crash_everywhere(enciphered, plain, false);
}

TEST_F(CrashRecovery, RecoveryItselfInterruptedAnywhere) {
    crash_everywhere(plain, enciphered, true);
    crash_everywhere(enciphered, plain, true);
}

TEST_F(CrashRecovery, ProgramAWaitsForRecoveryAfterACrash) {
    // Find a crash that leaves the journal, then run program A again without recovery.
    for (int at = 0;; ++at) {
        machine.write_file("C:\\DATA.TXT", plain);
        ASSERT_EQ(run_cipher(at).kind, Outcome::power_lost);
        if (machine.file_exists("C:\\Q7WORK.JOB") && machine.file_exists("C:\\Q7WORK.OLD")) break;
        run_recovery();
    }
    const auto before = snapshot();
    int row = machine.cursor_row();
    const Outcome outcome = run_cipher(-1);
    EXPECT_EQ(outcome.exit_code, static_cast<int>(CipherResult::unfinished_change));
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(machine.row_text(row).substr(0, 41),
              "Unfinished Change Found. Run \xCD\xCD\xCDQ7\xCD\xCD\xCD.COM");

    row = machine.cursor_row();
    ASSERT_EQ(run_recovery().exit_code, 0);
    EXPECT_EQ(machine.row_text(row).substr(0, 41), "Interrupted Change Of DATA.TXT Completed ");
    EXPECT_EQ(machine.read_file("C:\\DATA.TXT"), enciphered);
}

// ---- Recovery from each state that the steps can leave, and from some they cannot ---------------

// The journal as the cipher writes it: "Q7J" 01h, the name's length, the name, and the first 4
// bytes of the SHA-256 of all that.
std::string journal_for(const std::string& name) {
    std::string bytes = "Q7J\x01" + std::string(1, static_cast<char>(name.size())) + name;
    uint8_t digest[sha256_digest_bytes];
    sha256(bytes.data(), bytes.size(), digest);
    return bytes + std::string(reinterpret_cast<char*>(digest), 4);
}

TEST_F(CrashRecovery, EachLeftoverStateIsFinishedOrUndone) {
    const std::string OLD = "old form", NEW = "new form";
    struct Case {
        const char* what;
        const char* journal;  // "good", "cut", "bad" or "" (none)
        const char* target;   // what DATA.TXT holds: "old", "new" or "" (absent)
        bool fresh, old;      // Q7WORK.NEW (the new form), Q7WORK.OLD (the old form)
        RecoveryResult result;
        const char* after;  // what DATA.TXT then holds, or "keep": every file kept as it was
    };
    const Case cases[] = {
        {"nothing", "", "old", false, false, RecoveryResult::nothing_to_do, "old"},
        {"first step unfinished", "", "old", true, false, RecoveryResult::undone, "old"},
        {"journal cut short", "cut", "old", true, false, RecoveryResult::undone, "old"},
        {"journal damaged", "bad", "old", true, false, RecoveryResult::undone, "old"},
        {"journal alone, cut short", "cut", "old", false, false, RecoveryResult::undone, "old"},
        {"journal written", "good", "old", true, false, RecoveryResult::completed, "new"},
        {"file renamed away", "good", "", true, true, RecoveryResult::completed, "new"},
        {"new form in place", "good", "new", false, true, RecoveryResult::completed, "new"},
        {"old form deleted", "good", "new", false, false, RecoveryResult::completed, "new"},
        {"new file written", "good", "", true, false, RecoveryResult::completed, "new"},
        {"only the old form left", "good", "", false, true, RecoveryResult::undone, "old"},
        {"all three present", "good", "old", true, true, RecoveryResult::failed, "keep"},
        {"old form without journal", "", "old", true, true, RecoveryResult::failed, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& file : snapshot()) machine.file_system().delete_file("C:\\" + file.first);
        const std::string target = c.target, journal_kind = c.journal, after = c.after;
        if (!target.empty()) machine.write_file("C:\\DATA.TXT", target == "new" ? NEW : OLD);
        if (c.fresh) machine.write_file("C:\\Q7WORK.NEW", NEW);
        if (c.old) machine.write_file("C:\\Q7WORK.OLD", OLD);
        const std::string journal = journal_for("DATA.TXT");
        if (journal_kind == "good") machine.write_file("C:\\Q7WORK.JOB", journal);
        if (journal_kind == "cut") machine.write_file("C:\\Q7WORK.JOB", journal.substr(0, 10));
        if (journal_kind == "bad") {
            machine.write_file("C:\\Q7WORK.JOB", journal.substr(0, journal.size() - 1) + "x");
        }
        const auto before = snapshot();

        BoundedString<12> replaced;
        EXPECT_EQ(recover_replacement("DATA.TXT", &replaced), c.result);
        if (after == "keep") {
            EXPECT_TRUE(snapshot() == before);
            continue;
        }
        EXPECT_EQ(machine.read_file("C:\\DATA.TXT"), after == "new" ? NEW : OLD);
        expect_no_work_files();
        EXPECT_EQ(std::string(replaced.data(), replaced.size()),
                  journal_kind == "good" ? "DATA.TXT" : "");
    }
}

}  // namespace

// Interrupted cipher runs: a power loss at every file operation of program A (and of program B's
// recovery after it) never loses the file, and recovery leaves it whole in its old or new form.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cipher/file_cipher.h"
#include "cipher/sha256.h"
#include "cipher_fixture.h"
#include "tools/cipher_tools/cipher_programs.h"

namespace {

using namespace cipher_test;
using testpc::Outcome;

// The journal as the cipher writes it: "Q7J", the stage (01h: Q7WORK.NEW is whole and the renames
// may have begun; 02h: Q7WORK.NEW is being written), the name's length, the name, and the first 4
// bytes of the SHA-256 of all that.
std::string journal_for(const std::string& name, char stage = '\x01') {
    std::string bytes =
        "Q7J" + std::string(1, stage) + std::string(1, static_cast<char>(name.size())) + name;
    uint8_t digest[SHA256_DIGEST_BYTES];
    sha256(bytes.data(), bytes.size(), digest);
    return bytes + std::string(reinterpret_cast<char*>(digest), 4);
}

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
    // of its own, and checks after the final recovery that the file is whole. Also under a disk
    // cache that writes behind, with the power cut once more after a run that ended.
    void crash_everywhere(const std::string& old_form, const std::string& new_form,
                          bool crash_recovery) {
        for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
            SCOPED_TRACE(testpc::disk_cache_name(cache));
            bool reached_end = false;
            int crashes_with_journal = 0;
            for (int at = 0; !reached_end && at < 500; ++at) {
                SCOPED_TRACE("power lost after " + std::to_string(at) + " operations");
                machine.set_disk_cache(cache);
                machine.write_file("C:\\DATA.TXT", old_form);
                const Outcome outcome = run_cipher(at);
                machine.power_cut();
                reached_end = outcome.kind != Outcome::power_lost;
                // The journal says that the new form is whole (its second stage).
                const bool journal_whole =
                    machine.read_file("C:\\Q7WORK.JOB") == journal_for("DATA.TXT");
                const bool both_forms_left =
                    machine.file_exists("C:\\Q7WORK.NEW") || machine.file_exists("C:\\Q7WORK.OLD");
                if (reached_end) {
                    EXPECT_EQ(outcome.exit_code, 0);
                } else if (crash_recovery) {
                    for (int again = 0; run_recovery(again).kind == Outcome::power_lost; ++again) {
                    }
                }
                const Outcome recovery = run_recovery();
                machine.power_cut();
                ASSERT_EQ(recovery.kind, Outcome::ended);
                // Finishing or undoing the change of DATA.TXT itself tells the batch to leave the
                // file alone; removing an unfinished work file does not.
                if (crash_recovery && !reached_end) {
                    EXPECT_TRUE(recovery.exit_code == 0 ||
                                recovery.exit_code == RECOVERY_CHANGED_FILE_EXIT_CODE)
                        << recovery.exit_code;
                } else {
                    EXPECT_EQ(recovery.exit_code,
                              journal_whole ? RECOVERY_CHANGED_FILE_EXIT_CODE : 0);
                }
                // A finished run leaves the new form. A crash before the journal was whole leaves
                // the old form; after it, while both forms are left, recovery keeps the enciphered
                // one, finishing the change or undoing it; once the old form is deleted, the new
                // one.
                const std::string now = machine.read_file("C:\\DATA.TXT");
                EXPECT_TRUE(now == old_form || now == new_form)
                    << "the file is neither its old nor its new form (" << now.size() << " bytes)";
                if (reached_end || (journal_whole && !both_forms_left)) {
                    EXPECT_TRUE(now == new_form);
                } else if (journal_whole) {
                    EXPECT_TRUE(now == enciphered);
                    ++crashes_with_journal;
                } else {
                    EXPECT_TRUE(now == old_form);
                }
                expect_no_work_files();
            }
            EXPECT_TRUE(reached_end);
            EXPECT_GE(crashes_with_journal, 3);  // before and after each rename
        }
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

// Deciphering writes the plain text beside the file while it checks the tag: a file whose tag
// does not match never gets past the journal's first stage, whatever the crash point, so recovery
// only removes the work files and the file keeps its enciphered bytes.
TEST_F(CrashRecovery, FileThatDoesNotVerifyNeverGetsPastTheJournalsFirstStage) {
    std::string damaged = enciphered;
    damaged.back() = static_cast<char>(damaged.back() ^ 0x20);
    bool reached_end = false;
    for (int at = 0; !reached_end && at < 500; ++at) {
        SCOPED_TRACE("power lost after " + std::to_string(at) + " operations");
        machine.write_file("C:\\DATA.TXT", damaged);
        const Outcome outcome = run_cipher(at);
        reached_end = outcome.kind != Outcome::power_lost;
        if (reached_end) {
            EXPECT_EQ(outcome.exit_code, static_cast<int>(CipherResult::not_verified));
        }
        EXPECT_NE(machine.read_file("C:\\Q7WORK.JOB"), journal_for("DATA.TXT"));
        EXPECT_FALSE(machine.file_exists("C:\\Q7WORK.OLD"));
        EXPECT_TRUE(machine.read_file("C:\\DATA.TXT") == damaged);
        const Outcome recovery = run_recovery();
        EXPECT_EQ(recovery.exit_code, 0);
        EXPECT_TRUE(machine.read_file("C:\\DATA.TXT") == damaged);
        expect_no_work_files();
    }
    EXPECT_TRUE(reached_end);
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
    ASSERT_EQ(run_recovery().exit_code, RECOVERY_CHANGED_FILE_EXIT_CODE);
    EXPECT_EQ(machine.row_text(row).substr(0, 41), "Interrupted Change Of DATA.TXT Completed ");
    EXPECT_EQ(machine.read_file("C:\\DATA.TXT"), enciphered);
}

// ---- Recovery from each state that the steps can leave, and from some they cannot ---------------

TEST_F(CrashRecovery, EachLeftoverStateIsFinishedOrUndone) {
    // Forms: o/n old or new, p/e plain or enciphered (carrying the header).
    const std::map<std::string, std::string> FORMS = {
        {"op", "old plain"},
        {"np", "new plain"},
        {"oe", std::string("\x1AQ7CIPH\x01", 8) + "old"},
        {"ne", std::string("\x1AQ7CIPH\x01", 8) + "new"},
    };
    struct Case {
        const char* what;
        const char* journal;  // "good", "writing", "cut", "bad" or "" (none)
        const char* target;   // the forms DATA.TXT, Q7WORK.NEW and Q7WORK.OLD hold ("" absent)
        const char* fresh;
        const char* old;
        RecoveryResult result;
        const char* after;  // what DATA.TXT then holds, or "keep": every file kept as it was
    };
    using R = RecoveryResult;
    const Case cases[] = {
        {"nothing", "", "op", "", "", R::nothing_to_do, "op"},
        {"someone else's Q7WORK.NEW", "", "op", "ne", "", R::nothing_to_do, "keep"},
        {"someone else's Q7WORK.OLD", "", "op", "", "oe", R::nothing_to_do, "keep"},
        {"journal alone, cut short", "cut", "op", "", "", R::undone, "op"},
        {"journal cut short beside Q7WORK.NEW", "cut", "op", "ne", "", R::failed, "keep"},
        {"journal damaged beside Q7WORK.NEW", "bad", "op", "ne", "", R::failed, "keep"},
        {"new form being written", "writing", "op", "ne", "", R::undone, "op"},
        {"new form not begun", "writing", "oe", "", "", R::undone, "oe"},
        {"journal written, enciphering", "good", "op", "ne", "", R::completed, "ne"},
        {"journal written, deciphering", "good", "oe", "np", "", R::undone, "oe"},
        {"renamed away, enciphering", "good", "", "ne", "op", R::completed, "ne"},
        {"renamed away, deciphering", "good", "", "np", "oe", R::undone, "oe"},
        {"new form in place, enciphering", "good", "ne", "", "op", R::completed, "ne"},
        {"new form in place, deciphering", "good", "np", "", "oe", R::undone, "oe"},
        {"both forms enciphered", "good", "oe", "ne", "", R::completed, "ne"},
        {"neither form enciphered", "good", "", "np", "op", R::completed, "np"},
        {"old form deleted", "good", "np", "", "", R::completed, "np"},
        {"new file written", "good", "", "ne", "", R::completed, "ne"},
        {"only the old form left", "good", "", "", "oe", R::undone, "oe"},
        {"all three present", "good", "oe", "np", "op", R::failed, "keep"},
        {"all three without journal", "", "oe", "np", "op", R::nothing_to_do, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& file : snapshot()) machine.file_system().delete_file("C:\\" + file.first);
        const std::string journal_kind = c.journal, after = c.after;
        const std::pair<const char*, const char*> files[] = {
            {"C:\\DATA.TXT", c.target}, {"C:\\Q7WORK.NEW", c.fresh}, {"C:\\Q7WORK.OLD", c.old}};
        for (const auto& [path, form] : files) {
            if (*form != 0) machine.write_file(path, FORMS.at(form));
        }
        const std::string journal = journal_for("DATA.TXT");
        if (journal_kind == "good") machine.write_file("C:\\Q7WORK.JOB", journal);
        if (journal_kind == "writing") {
            machine.write_file("C:\\Q7WORK.JOB", journal_for("DATA.TXT", '\x02'));
        }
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
        EXPECT_EQ(machine.read_file("C:\\DATA.TXT"), FORMS.at(after));
        expect_no_work_files();
        EXPECT_EQ(std::string(replaced.data(), replaced.size()),
                  journal_kind == "good" ? "DATA.TXT" : "");
    }
}

}  // namespace

// FILEWARD after a power loss at every file operation of an earlier FILEWARD run: the next run
// finishes or undoes the interrupted change in the file's directory before it looks the file up,
// then leaves the file as the recovery left it and says which form it has; only the run after
// that changes the file again. A crash before anything was renamed leaves only a work file, and
// the next run removes it and changes the file as asked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cipher/file_cipher.h"
#include "fileward/fileward_fixture.h"
#include "platform/platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define FILEWARD_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FILEWARD_TEST_LEAK_CHECK 1
#endif
#endif
#ifdef FILEWARD_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace fileward_test {
namespace {

const char* const WORK_FILES[] = {"C:\\Q7WORK.NEW", "C:\\Q7WORK.OLD", "C:\\Q7WORK.JOB"};
const std::string SUCCESS = std::string(34, ' ') + "Success!";
const std::string NOW_ENCIPHERED = std::string(26, ' ') + "The File Is Now Enciphered.";
const std::string NOW_PLAIN = std::string(29, ' ') + "The File Is Now Plain.";
const std::string NOT_CHANGED_AGAIN =
    std::string(12, ' ') + "Nothing Else Was Done. Run FILEWARD Again To Change It.";
const std::string COMPLETED = std::string(19, ' ') + "Interrupted Change Of LETTER.TXT Completed";
const std::string UNDONE = std::string(20, ' ') + "Interrupted Change Of LETTER.TXT Undone";

// A power loss inside the acted-out batch leaves the test machine's own record of the command
// without unwinding it; the leak checker does not count what such a run allocated.
class LeakCheckPause {
  public:
#ifdef FILEWARD_TEST_LEAK_CHECK
    LeakCheckPause() {
        __lsan_disable();
    }
    ~LeakCheckPause() {
        __lsan_enable();
    }
#endif
};

bool carries_header(const std::string& bytes) {
    return bytes.compare(0, 7, "\x1AQ7CIPH") == 0;
}

// The parameter: whether the interrupted run enciphered (false) or deciphered (true) the letter.
class FilewardAfterCrash : public FilewardTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        plain = LETTER_TEXT;
        encipher(LETTER, "38");
        enciphered = pc.read_file(LETTER);
        ASSERT_TRUE(carries_header(enciphered));
        old_form = GetParam() ? enciphered : plain;
        new_form = GetParam() ? plain : enciphered;
    }

    void blank_screen() {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) pc.set_cell(column, row, ' ', 0x07);
        }
        pc.set_cursor(1, 1);
    }

    // One FILEWARD run on LETTER.TXT on a blank screen; the power fails after `operations` file
    // operations (-1: never). A name typed earlier and not read before a power loss is still
    // waiting in the keyboard buffer.
    testpc::Outcome run_on_letter(int operations) {
        blank_screen();
        pc.clear_speaker();
        if (pc.keys_left() == 0) pc.type("LETTER.TXT\r");
        [[maybe_unused]] LeakCheckPause pause;
        pc.power_loss_after(operations);
        const testpc::Outcome outcome = run();
        pc.power_loss_after(-1);
        return outcome;
    }

    void start_over() {
        pc.write_file(LETTER, old_form);
        for (const char* work : WORK_FILES) {
            if (pc.file_exists(work)) std::remove(pc.host_path(work).c_str());
        }
    }

    std::string plain, enciphered, old_form, new_form;
};

// Also under a disk cache that writes behind, with the power cut once more after a run that ended.
TEST_P(FilewardAfterCrash, NextRunFinishesTheChangeAndLeavesTheFileAsTheRecoveryLeftIt) {
    for (const testpc::TestMachine::DiskCache cache : testpc::DISK_CACHES) {
        SCOPED_TRACE(testpc::disk_cache_name(cache));
        bool reached_end = false;
        int recovered_runs = 0, runs_without_the_file = 0;
        for (int at = 0; !reached_end && at < 500; ++at) {
            SCOPED_TRACE("power lost after " + std::to_string(at) + " file operations");
            pc.set_disk_cache(cache);
            start_over();
            const testpc::Outcome crashed = run_on_letter(at);
            pc.power_cut();
            reached_end = crashed.kind != testpc::Outcome::power_lost;
            if (reached_end) {
                EXPECT_EQ(crashed.exit_code, 0);
                EXPECT_EQ(pc.read_file(LETTER), new_form);
                break;
            }
            const bool had_file = pc.file_exists(LETTER);
            const std::string before = pc.read_file(LETTER);
            const size_t commands_before = pc.commands().size();

            const testpc::Outcome next = run_on_letter(-1);

            ASSERT_EQ(next.kind, testpc::Outcome::ended);
            EXPECT_EQ(next.exit_code, 0);
            for (const char* work : WORK_FILES) EXPECT_FALSE(pc.file_exists(work)) << work;
            const std::string now = pc.read_file(LETTER);
            ASSERT_TRUE(now == old_form || now == new_form)
                << "neither form (" << now.size() << ")";
            EXPECT_FALSE(screen_shows("File Not Found In Current Directory!"));
            if (screen_shows(NOT_CHANGED_AGAIN)) {
                // The recovery finished or undid the change: nothing more happens in this run.
                ++recovered_runs;
                EXPECT_TRUE(screen_shows(COMPLETED) || screen_shows(UNDONE));
                EXPECT_TRUE(screen_shows(carries_header(now) ? NOW_ENCIPHERED : NOW_PLAIN));
                EXPECT_EQ(pc.commands().size(), commands_before) << "the cipher batch ran";
                EXPECT_FALSE(screen_shows(SUCCESS));
                EXPECT_TRUE(pc.speaker_changes().empty());
                // A power loss with the journal and both forms left keeps the enciphered one.
                if (!had_file || before != now) {
                    EXPECT_EQ(now, enciphered);
                }
                // The run after it changes the file as usual.
                ASSERT_EQ(run_on_letter(-1).exit_code, 0);
                EXPECT_TRUE(screen_shows(SUCCESS));
                EXPECT_EQ(pc.read_file(LETTER), now == plain ? enciphered : plain);
            } else {
                // Nothing had been renamed (or the change was whole): this run changes the file.
                ASSERT_TRUE(had_file) << "a missing file is always left to the recovery";
                EXPECT_EQ(pc.commands().size(), commands_before + 1);
                EXPECT_TRUE(screen_shows(SUCCESS));
                EXPECT_NE(now, before);
            }
            if (!had_file) ++runs_without_the_file;
        }
        EXPECT_TRUE(reached_end);
        EXPECT_GE(recovered_runs, 3);         // before and after each rename
        EXPECT_GE(runs_without_the_file, 1);  // between the renames
    }
}

INSTANTIATE_TEST_SUITE_P(Direction, FilewardAfterCrash, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Deciphering" : "Enciphering";
                         });

// A change of another file of the directory, cut between the renames: the recovery finishes it
// and says so, and the run goes on with the named file.
TEST_F(FilewardTest, RecoveryOfAnotherFileLetsTheRunGoOn) {
    for (int operations = 0;; ++operations) {
        ASSERT_LT(operations, 100);
        pc.write_file("C:\\OTHER.TXT", "other letter\r\n");
        for (const char* work : WORK_FILES) {
            if (pc.file_exists(work)) std::remove(pc.host_path(work).c_str());
        }
        pc.power_loss_after(operations);
        pc.run([] {
            cipher_file_in_place("OTHER.TXT", "38");
            end_program(0);
        });
        pc.power_loss_after(-1);
        if (pc.file_exists("C:\\Q7WORK.OLD") && !pc.file_exists("C:\\OTHER.TXT")) break;
    }
    ASSERT_FALSE(pc.file_exists("C:\\OTHER.TXT"));
    pc.type("LETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 0);

    EXPECT_TRUE(screen_shows(std::string(19, ' ') + "Interrupted Change Of OTHER.TXT Completed"));
    EXPECT_TRUE(screen_shows(SUCCESS));
    EXPECT_TRUE(carries_header(pc.read_file("C:\\OTHER.TXT")));
    EXPECT_TRUE(carries_header(pc.read_file(LETTER)));
    for (const char* work : WORK_FILES) EXPECT_FALSE(pc.file_exists(work)) << work;
}

// Work files that no step of the cipher leaves (both forms beside the file itself): the recovery
// keeps every file, and the run ends before any command.
TEST_F(FilewardTest, RecoveryThatCannotFinishEndsTheRunAndKeepsEveryFile) {
    pc.write_file("C:\\Q7WORK.NEW", "new form");
    pc.write_file("C:\\Q7WORK.OLD", "old form");
    pc.write_file("C:\\Q7WORK.JOB", "unreadable journal");
    pc.type("LETTER.TXT\r");

    EXPECT_EQ(run().exit_code, 1);

    EXPECT_TRUE(screen_shows(std::string(11, ' ') +
                             "Interrupted Change Could Not Be Finished. Work Files Kept"));
    EXPECT_TRUE(pc.commands().empty());
    EXPECT_EQ(pc.read_file(LETTER), LETTER_TEXT);
    EXPECT_EQ(pc.read_file("C:\\Q7WORK.NEW"), "new form");
    EXPECT_EQ(pc.read_file("C:\\Q7WORK.OLD"), "old form");
}

}  // namespace
}  // namespace fileward_test

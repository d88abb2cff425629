// The test machine's start and end, vectors, clock, speaker, DOS services and files.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/test/test_machine.h"

namespace {
using testpc::CommandRun;
using testpc::Outcome;
using testpc::TestMachine;

std::string as_string(const Text255& text) {
    return std::string(text.data(), text.size());
}

int exit_code_seen = -1;

TEST(Start, TakesColoursFromTheCellUnderTheCursorWithoutBlink) {
    TestMachine pc;
    pc.set_cell(7, 9, 'x', 0xCE);  // blinking yellow on red
    pc.set_cursor(7, 9);
    pc.run([] { put_text("A"); });
    EXPECT_EQ(pc.attr_at(7, 9), 0x4E);
}

TEST(Start, RecordsTheSwapSetAndPutsItBackAtTheEnd) {
    TestMachine pc;
    const FarAddress original_break = pc.vector(0x1B);
    const FarAddress original_21 = pc.vector(0x21);
    const Outcome outcome = pc.run([] {
        EXPECT_EQ(vector_get(0x1B), TestMachine::current().runtime_break_vector());
        EXPECT_NE(break_handler_address(), TestMachine::current().runtime_break_vector());
        vector_set(0x21, FarAddress{1, 2});
        vector_set(0x10, FarAddress{3, 4});  // not in the set: stays
        vectors_swap();                      // the vectors found at start are in force
        EXPECT_EQ(vector_get(0x21), TestMachine::current().vector(0x21));
        EXPECT_NE(vector_get(0x1B), TestMachine::current().runtime_break_vector());
        vectors_swap();
        EXPECT_EQ(vector_get(0x21), (FarAddress{1, 2}));
        EXPECT_EQ(vector_get(0x1B), TestMachine::current().runtime_break_vector());
        end_program(7);
    });
    EXPECT_EQ(outcome.kind, Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 7);
    EXPECT_EQ(pc.vector(0x1B), original_break);
    EXPECT_EQ(pc.vector(0x21), original_21);
    EXPECT_EQ(pc.vector(0x10), (FarAddress{3, 4}));
}

TEST(Start, ReturningFromTheProgramEndsWithCodeZeroAndRebootIsReported) {
    TestMachine pc;
    EXPECT_EQ(pc.run([] {}).exit_code, 0);
    EXPECT_FALSE(pc.warm_start_flag_set());
    EXPECT_EQ(pc.run([] { warm_reboot(); }).kind, Outcome::rebooted);
    EXPECT_TRUE(pc.warm_start_flag_set());
    EXPECT_EQ(pc.bios_byte(0x72), 0x34);
    EXPECT_EQ(pc.bios_byte(0x73), 0x12);
}

TEST(Clock, WaitsAdvanceTheVirtualClockAndTheCalendar) {
    TestMachine pc;
    Date date = date_today();
    TimeOfDay time = time_now();
    EXPECT_EQ(date.year, 1994);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 7);
    EXPECT_EQ(date.weekday, 1);  // Monday
    EXPECT_EQ(time.hour, 9);
    EXPECT_EQ(time.minute, 5);
    EXPECT_EQ(time.second, 7);
    EXPECT_EQ(time.hundredths, 0);

    pc.set_date_time(2000, 2, 28, 23, 59, 59);
    wait_ms(1234);
    EXPECT_EQ(pc.now_ms(), 1234u);
    date = date_today();
    time = time_now();
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 29);     // a leap year
    EXPECT_EQ(date.weekday, 2);  // Tuesday
    EXPECT_EQ(time.hour, 0);
    EXPECT_EQ(time.second, 0);
    EXPECT_EQ(time.hundredths, 23);
}

TEST(Speaker, ChangesAreRecordedOnTheClockAndReadAsTones) {
    TestMachine pc;
    speaker_on(440);
    wait_ms(10);
    speaker_on(880);
    wait_ms(5);
    speaker_off();
    EXPECT_EQ(pc.speaker_changes(),
              (std::vector<testpc::SpeakerChange>{{0, 440}, {10, 880}, {15, 0}}));
    EXPECT_EQ(pc.tones(), (std::vector<testpc::Tone>{{440, 10}, {880, 5}}));
    pc.clear_speaker();
    EXPECT_TRUE(pc.tones().empty());
}

TEST(Dos, EnvironmentNamesAreMatchedInCapitals) {
    TestMachine pc;
    EXPECT_EQ(as_string(env_lookup("comspec")), "C:\\COMMAND.COM");
    pc.set_env("path", "C:\\DOS");
    EXPECT_EQ(as_string(env_lookup("PATH")), "C:\\DOS");
    pc.unset_env("PATH");
    EXPECT_EQ(as_string(env_lookup("PATH")), "");
}

TEST(Dos, LocateFileTriesTheNameThenEachDirectory) {
    TestMachine pc;
    pc.write_file("C:\\VDX\\TOOL.EXE", "");
    pc.write_file("C:\\A\\ONLY.TXT", "");
    pc.make_directory("C:\\DIR.TXT");
    pc.change_directory("C:\\VDX");
    struct Case {
        const char* name;
        const char* dirs;
        const char* found;
    };
    const Case cases[] = {
        {"TOOL.EXE", "\\", "TOOL.EXE"},
        {"tool.exe", "C:\\A", "tool.exe"},
        {"ONLY.TXT", "\\;C:\\A", "C:\\A\\ONLY.TXT"},
        {"ONLY.TXT", "C:\\A\\", "C:\\A\\ONLY.TXT"},
        {"ONLY.TXT", ";;C:", ""},  // C: is the current directory of C:, \VDX
        {"COMMAND.COM", "\\", "\\COMMAND.COM"},
        {"DIR.TXT", "\\", ""},  // a directory never matches
        {"NONE", "\\;C:\\A", ""},
        {"", "\\", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(as_string(locate_file(c.name, c.dirs)), c.found) << c.name << " in " << c.dirs;
    }
}

TEST(Dos, RunCommandRecordsEveryRunAndStartsOnlyExistingPrograms) {
    TestMachine pc;
    pc.make_directory("C:\\VDX");
    pc.change_directory("C:\\VDX");
    int hook_calls = 0;
    pc.on_command([&](const CommandRun& run) {
        ++hook_calls;
        EXPECT_EQ(run.tail, "/C CD \\");
        TestMachine::current().change_directory("C:\\");  // the child's CD stays in force
        return uint16_t{8};
    });
    EXPECT_EQ(run_command("C:\\COMMAND.COM", "/C CD \\"), 8);
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(run_command("", "/C X"), 2);
    EXPECT_EQ(run_command("C:\\NONE.COM", "/C X"), 2);
    EXPECT_EQ(run_command("C:\\", "/C X"), 2);
    EXPECT_EQ(hook_calls, 1);

    const std::string long_tail = "/C " + std::string(200, 'x');
    pc.on_command(nullptr);
    EXPECT_EQ(run_command("C:\\COMMAND.COM", long_tail.c_str()), 0);
    const auto& runs = pc.commands();
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].current_directory, "C:\\VDX");
    EXPECT_EQ(runs[1].current_directory, "C:\\");
    EXPECT_EQ(runs[1].program, "");
    EXPECT_EQ(runs[4].tail, long_tail.substr(0, 126));
}

TEST(Dos, CommandTailComesFromTheScript) {
    TestMachine pc;
    EXPECT_EQ(as_string(command_tail()), "");
    pc.set_command_tail(" /ON");
    EXPECT_EQ(as_string(command_tail()), " /ON");
}

TEST(Dos, BootDriveAndVersionAnswerAsArranged) {
    TestMachine pc;
    EXPECT_EQ(dos_boot_drive(), 3);
    EXPECT_EQ(dos_version(), 622);
    pc.set_boot_drive('a');
    pc.set_dos_version(330);
    EXPECT_EQ(dos_boot_drive(), 1);
    EXPECT_EQ(dos_version(), 330);
}

TEST(Dos, CurrentDirectoryChangesWithItsDriveOrNotAtAll) {
    TestMachine pc;
    pc.add_drive('D');
    pc.make_directory("C:\\VDX");
    pc.make_directory("D:\\DATA");
    EXPECT_EQ(as_string(current_directory()), "C:\\");
    struct Case {
        const char* path;
        bool changes;
        const char* then;
    };
    const Case cases[] = {
        {"C:\\VDX", true, "C:\\VDX"},   {"\\", true, "C:\\"},     {"VDX", true, "C:\\VDX"},
        {"D:\\DATA", true, "D:\\DATA"}, {"C:", true, "C:\\VDX"},  {"D:\\NONE", false, "C:\\VDX"},
        {"E:\\", false, "C:\\VDX"},     {"D:", true, "D:\\DATA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set_current_directory(c.path), c.changes) << c.path;
        EXPECT_EQ(as_string(current_directory()), c.then) << c.path;
    }
}

TEST(Files, HandlesReadWriteAndFailAsArranged) {
    TestMachine pc;
    pc.write_file("C:\\IN.TXT", "hello");
    int handle = file_open("in.txt", FileMode::read);
    ASSERT_NE(handle, no_file);
    char bytes[16] = {};
    EXPECT_EQ(file_read(handle, bytes, sizeof bytes), 5);
    EXPECT_EQ(std::string(bytes, 5), "hello");
    EXPECT_EQ(file_read(handle, bytes, sizeof bytes), 0);
    EXPECT_EQ(file_write(handle, "x", 1), -1);
    EXPECT_TRUE(file_close(handle));
    EXPECT_FALSE(file_close(handle));
    EXPECT_EQ(file_read(handle, bytes, 1), -1);

    handle = file_open("IN.TXT", FileMode::append);
    EXPECT_EQ(file_write(handle, " you", 4), 4);
    EXPECT_TRUE(file_commit(handle));
    EXPECT_TRUE(file_close(handle));
    EXPECT_EQ(pc.read_file("C:\\IN.TXT"), "hello you");

    EXPECT_EQ(file_open("NEW.TXT", FileMode::append), no_file);  // append needs the file
    EXPECT_EQ(file_open("NEW.TXT", FileMode::read_write), no_file);
    handle = file_open("NEW.TXT", FileMode::create);
    EXPECT_TRUE(file_close(handle));
    EXPECT_TRUE(pc.file_exists("C:\\NEW.TXT"));

    EXPECT_TRUE(file_rename("NEW.TXT", "OLD.TXT"));
    EXPECT_TRUE(pc.file_exists("OLD.TXT"));
    EXPECT_TRUE(file_delete("old.txt"));
    EXPECT_FALSE(file_delete("old.txt"));

    pc.fail_opens_of("C:\\IN.TXT");
    EXPECT_EQ(file_open("IN.TXT", FileMode::read), no_file);
    EXPECT_EQ(file_open("\\in.txt", FileMode::create), no_file);
    EXPECT_EQ(pc.read_file("IN.TXT"), "hello you");
}

TEST(Files, SeekMovesThePositionFromTheStartThePositionOrTheEnd) {
    TestMachine pc;
    pc.write_file("C:\\LOG.TXT", "0123456789");
    const int handle = file_open("LOG.TXT", FileMode::read);
    char byte = 0;
    EXPECT_EQ(file_seek(handle, 0, SeekFrom::end), 10);  // the size
    EXPECT_EQ(file_read(handle, &byte, 1), 0);
    EXPECT_EQ(file_seek(handle, 7, SeekFrom::start), 7);
    EXPECT_EQ(file_read(handle, &byte, 1), 1);
    EXPECT_EQ(byte, '7');
    EXPECT_EQ(file_seek(handle, -3, SeekFrom::position), 5);
    EXPECT_EQ(file_read(handle, &byte, 1), 1);
    EXPECT_EQ(byte, '5');
    EXPECT_EQ(file_seek(handle, -2, SeekFrom::end), 8);
    EXPECT_EQ(file_seek(handle, -1, SeekFrom::start), -1);
    EXPECT_EQ(file_seek(no_file, 0, SeekFrom::start), -1);
    EXPECT_TRUE(file_close(handle));
    EXPECT_EQ(file_seek(handle, 0, SeekFrom::start), -1);
}

TEST(Files, AFullDiskTakesWhatFits) {
    TestMachine pc;
    pc.disk_full_after(6);
    const int handle = file_open("OUT.TXT", FileMode::create);
    EXPECT_EQ(file_write(handle, "abcd", 4), 4);
    EXPECT_EQ(file_write(handle, "efgh", 4), 2);
    EXPECT_EQ(file_write(handle, "ijkl", 4), 0);
    file_close(handle);
    EXPECT_EQ(pc.read_file("OUT.TXT"), "abcdef");
}

TEST(Files, PowerLossEndsTheRunAfterTheGivenNumberOfOperations) {
    TestMachine pc;
    pc.power_loss_after(3);  // open, write, write: the close never happens
    const Outcome outcome = pc.run([] {
        const int handle = file_open("LOG.TXT", FileMode::create);
        file_write(handle, "one", 3);
        file_write(handle, "two", 3);
        file_close(handle);
        put_text("survived");
    });
    EXPECT_EQ(outcome.kind, Outcome::power_lost);
    EXPECT_EQ(pc.read_file("LOG.TXT"), "onetwo");
    EXPECT_EQ(pc.row_text(1).substr(0, 8), std::string(8, ' '));
    // The machine comes back: no more power loss, and a new program runs normally.
    exit_code_seen = -1;
    EXPECT_EQ(pc.run([] { exit_code_seen = file_delete("LOG.TXT") ? 1 : 0; }).kind, Outcome::ended);
    EXPECT_EQ(exit_code_seen, 1);
}

// The program of the cache cases: a file committed, one changed in place and one made and renamed
// without a commit, then (with `flush`) the disks flushed.
bool flush_at_the_end = false;

void write_three_files() {
    int handle = file_open("KEPT.TXT", FileMode::create);
    file_write(handle, "kept", 4);
    file_commit(handle);
    file_write(handle, " and more", 9);  // after the commit: not committed
    file_close(handle);
    handle = file_open("OLD.TXT", FileMode::create);
    file_write(handle, "changed", 7);
    file_close(handle);
    handle = file_open("NEW.TXT", FileMode::read_write);  // made by the test, then written here
    file_write(handle, "new", 3);
    file_close(handle);
    file_rename("NEW.TXT", "MOVED.TXT");
    if (flush_at_the_end) disks_flush();
}

void write_then_restart() {
    write_three_files();
    warm_reboot();
}

// Under a cache that writes behind, a power loss (cut between runs, or during one) and a warm
// restart lose every write that no commit or flush covered: the file has its bytes as last
// committed, names are kept. A flush keeps everything; so does a disk that writes through.
TEST(Files, AWriteBehindCacheLosesWhatNoCommitCovered) {
    struct Case {
        const char* what;
        TestMachine::DiskCache cache;
        bool flush;
        enum { cut_after, cut_during, warm_restart } end;
        const char *kept, *old, *moved;
        int flushes;
    };
    const Case cases[] = {
        {"writes through", TestMachine::DiskCache::write_through, false, Case::cut_after,
         "kept and more", "changed", "new", 0},
        {"cut after the run", TestMachine::DiskCache::write_behind, false, Case::cut_after, "kept",
         "old", "", 0},
        {"cut before the flush", TestMachine::DiskCache::write_behind, true, Case::cut_during,
         "kept", "old", "", 0},
        {"warm restart", TestMachine::DiskCache::write_behind, false, Case::warm_restart, "kept",
         "old", "", 0},
        {"flushed, then cut", TestMachine::DiskCache::write_behind, true, Case::cut_after,
         "kept and more", "changed", "new", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine pc;
        pc.set_disk_cache(c.cache);
        pc.write_file("C:\\OLD.TXT", "old");
        pc.write_file("C:\\NEW.TXT", "");
        flush_at_the_end = c.flush;
        // 12 file operations before the flush: open, write, commit, write, close; open, write,
        // close; open, write, close; rename.
        if (c.end == Case::cut_during) pc.power_loss_after(12);
        const Outcome outcome =
            pc.run(c.end == Case::warm_restart ? write_then_restart : write_three_files);
        pc.power_loss_after(-1);
        EXPECT_EQ(outcome.kind, c.end == Case::cut_during     ? Outcome::power_lost
                                : c.end == Case::warm_restart ? Outcome::rebooted
                                                              : Outcome::ended);
        if (c.end == Case::cut_after) pc.power_cut();
        EXPECT_EQ(pc.read_file("C:\\KEPT.TXT"), c.kept);
        EXPECT_EQ(pc.read_file("C:\\OLD.TXT"), c.old);
        EXPECT_FALSE(pc.file_exists("C:\\NEW.TXT"));
        EXPECT_TRUE(pc.file_exists("C:\\MOVED.TXT"));
        EXPECT_EQ(pc.read_file("C:\\MOVED.TXT"), c.moved);
        EXPECT_EQ(pc.disk_flushes(), c.flushes);
    }
}

}  // namespace

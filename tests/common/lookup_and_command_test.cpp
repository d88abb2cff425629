// The required-file lookup and the command runner.
#include <gtest/gtest.h>

#include <string>

#include "common/command_runner.h"
#include "common/file_lookup.h"
#include "platform/platform.h"
#include "platform/test/test_machine.h"

namespace {
using testpc::TestMachine;

std::string as_string(TextSpan text) {
    return std::string(text.data, text.size);
}

TEST(FindRequired, LooksInTheCurrentDirectoryThenTheRoot) {
    struct Case {
        const char* name;
        std::vector<const char*> files;        // made before the lookup
        std::vector<const char*> directories;  // likewise
        const char* found;
    };
    const Case cases[] = {
        {"PW1.DAT", {"C:\\VDX\\PW1.DAT"}, {}, "PW1.DAT"},
        {"PW1.DAT", {"C:\\PW1.DAT"}, {}, "\\PW1.DAT"},
        {"PW1.DAT", {"C:\\VDX\\PW1.DAT", "C:\\PW1.DAT"}, {}, "PW1.DAT"},
        {"pw1.dat", {"C:\\VDX\\PW1.DAT"}, {}, "pw1.dat"},
        {"PW1.DAT", {"C:\\VDX\\SUB\\PW1.DAT", "A:\\PW1.DAT"}, {}, ""},
        {"PW1.DAT", {}, {"C:\\VDX\\PW1.DAT"}, ""},
        {"PW1.DAT", {}, {"C:\\VDX\\PW1.DAT", "C:\\PW1.DAT"}, ""},
        {"PW1.DAT", {"C:\\PW1.DAT"}, {"C:\\VDX\\PW1.DAT"}, "\\PW1.DAT"},
    };
    for (const Case& c : cases) {
        TestMachine pc;
        pc.make_directory("C:\\VDX");
        for (const char* file : c.files) pc.write_file(file, "x");
        for (const char* directory : c.directories) pc.make_directory(directory);
        pc.change_directory("C:\\VDX");
        const LookupResult found = find_required(c.name);
        EXPECT_EQ(as_string(found), c.found) << c.name << " " << c.files.size();
    }
}

TEST(FindRequired, CutsTheResultTo79Characters) {
    TestMachine pc;
    const std::string long_name = std::string(100, 'A');  // not a DOS name: never found
    EXPECT_EQ(find_required(long_name.c_str()).size(), 0);
    static_assert(LookupResult::capacity == 79, "lookup results hold 79 characters");
}

TEST(RunDosCommand, RunsComspecWithTheTail) {
    TestMachine pc;
    EXPECT_EQ(run_dos_command("/C CD \\"), 0);
    ASSERT_EQ(pc.commands().size(), 1u);
    EXPECT_EQ(pc.commands()[0].program, "C:\\COMMAND.COM");
    EXPECT_EQ(pc.commands()[0].tail, "/C CD \\");

    pc.set_env("COMSPEC", "C:\\DOS\\SHELL.COM");  // looked up afresh for every run
    EXPECT_NE(run_dos_command("/C X"), 0);
    EXPECT_EQ(pc.commands()[1].program, "C:\\DOS\\SHELL.COM");
}

TEST(RunDosCommand, WithoutComspecFailsAndTheNoteIsWrittenInTheColoursInForce) {
    TestMachine pc;
    pc.unset_env("COMSPEC");
    const uint16_t code = run_dos_command("/C X");
    EXPECT_NE(code, 0);
    ASSERT_EQ(pc.commands().size(), 1u);
    EXPECT_EQ(pc.commands()[0].program, "");

    cursor_to(5, 10);
    set_fore(14);
    set_back(4);
    note_command_failure(code);
    const std::string note = "Could not execute COMMAND.COM";
    EXPECT_EQ(pc.row_text(10).substr(4, note.size() + 1), note + " ");
    for (int column = 5; column < 5 + static_cast<int>(note.size()); ++column) {
        EXPECT_EQ(pc.attr_at(column, 10), 0x4E);
    }
    EXPECT_EQ(pc.cursor_column(), 1);
    EXPECT_EQ(pc.cursor_row(), 11);

    note_command_failure(0);  // nothing at all
    EXPECT_EQ(pc.row_text(11), std::string(80, ' '));
    EXPECT_EQ(pc.cursor_row(), 11);
}

}  // namespace

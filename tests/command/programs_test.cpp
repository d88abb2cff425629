// Programs found by name and run through EXEC: the search order, the names that never run, the
// tail, ERRORLEVEL, redirection of a program's output and the end of the machine.
#include <gtest/gtest.h>

#include "fake_dos.h"

namespace {
using command_test::ExecRecord;
using command_test::ShellFixture;

class Programs : public ::testing::Test, public ShellFixture {
  protected:
    std::string ran(const std::string& line) {
        dos.execs.clear();
        run(line);
        return dos.execs.empty() ? std::string() : dos.execs.back().program;
    }
};

TEST_F(Programs, SearchOrderComExeBatThenPath) {
    dos.make_directory("C:\\VDX");
    dos.make_directory("C:\\BIN");
    dos.make_directory("C:\\TOOLS");
    dos.write_file("C:\\VDX\\KEYSET.EXE", "");
    dos.write_file("C:\\VDX\\KEYSET.BAT", "");
    dos.write_file("C:\\BIN\\KEYSET.COM", "");
    dos.write_file("C:\\BIN\\ONLY.EXE", "");
    dos.write_file("C:\\TOOLS\\ONLY.COM", "");
    dos.write_file("C:\\TOOLS\\LAST.EXE", "");
    dos.environment["PATH"] = "C:\\NONE;C:\\BIN;;C:\\TOOLS\\";
    run("CD \\VDX");
    struct Case {
        const char* line;
        const char* program;  // "" when nothing ran
    };
    const Case CASES[] = {
        {"KEYSET", "C:\\VDX\\KEYSET.EXE"},  // the current directory first, .EXE before .BAT
        {"keyset.exe", "C:\\VDX\\KEYSET.EXE"},
        {"KEYSET.COM", "C:\\BIN\\KEYSET.COM"},  // the named extension only
        {"ONLY", "C:\\BIN\\ONLY.EXE"},          // PATH in its order
        {"LAST /Q", "C:\\TOOLS\\LAST.EXE"},
        {"\\BIN\\ONLY", "C:\\BIN\\ONLY.EXE"},
        {"\\VDX\\LAST", ""},  // a path given: PATH is not searched
        {"C:LAST", ""},
        {"..\\TOOLS\\ONLY", "C:\\TOOLS\\ONLY.COM"},
        {"KEYSET.TXT", ""},
        {"KEY*", ""},
        {"KEYSET.", ""},
    };
    for (const Case& c : CASES) EXPECT_EQ(ran(c.line), c.program) << c.line;
}

TEST_F(Programs, NamesWithForbiddenCharactersNeverRun) {
    dos.write_file("C:\\A.EXE", "");
    dos.environment["PATH"] = "C:\\";
    const char* LINES[] = {"A?",    "A*.EXE",       "\\*\\A", "A[1]",
                           "A\x01", "C:\\A.EXE\\X", ".EXE",   "C:\\"};
    for (const char* line : LINES) {
        dos.execs.clear();
        EXPECT_EQ(run(line), "Bad command or file name\r\n") << line;
        EXPECT_TRUE(dos.execs.empty()) << line;
    }
    // A name in CP437 bytes is a name like any other.
    dos.write_file("C:\\\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM", "");
    EXPECT_EQ(ran("\xC4\xC4\xC4Q7\xC4\xC4\xC4 X"), "C:\\\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM");
}

TEST_F(Programs, TailErrorlevelAndStartFailures) {
    dos.write_file("C:\\TOOL.EXE", "");
    dos.on_exec = [](const ExecRecord& record, int& exit_code) -> uint16_t {
        exit_code = static_cast<int>(record.tail.size());
        return 0;
    };
    run("TOOL /X a,b > OUT.TXT");
    ASSERT_EQ(dos.execs.size(), 1u);
    EXPECT_EQ(dos.execs[0].tail, " /X a,b ");
    EXPECT_EQ(shell.errorlevel(), 8);
    run("TOOL/Y");
    EXPECT_EQ(dos.execs[1].tail, "/Y");
    EXPECT_EQ(shell.errorlevel(), 2);
    run("ECHO internal commands leave ERRORLEVEL alone");
    EXPECT_EQ(shell.errorlevel(), 2);

    const std::string long_tail(140, 'x');
    run("TOOL " + long_tail);
    EXPECT_EQ(dos.execs[2].tail, " " + std::string(122, 'x'));  // the line is cut to 127
    EXPECT_EQ(shell.errorlevel(), 123);

    dos.on_exec = [](const ExecRecord&, int&) -> uint16_t { return 8; };
    EXPECT_EQ(run("TOOL"), "Insufficient memory\r\n");
    dos.on_exec = [](const ExecRecord&, int&) -> uint16_t { return 11; };
    EXPECT_EQ(run("TOOL"), "Bad command or file name\r\n");
    EXPECT_EQ(shell.errorlevel(), 123);  // a failed start leaves it as it was
}

TEST_F(Programs, RedirectionOfAProgramsOutput) {
    dos.write_file("C:\\TOOL.EXE", "");
    dos.write_file("C:\\OUT.TXT", "old contents");
    run("TOOL > OUT.TXT");
    ASSERT_TRUE(dos.execs.back().redirected);
    EXPECT_EQ(dos.execs.back().redirect_host_path, dos.host("C:\\OUT.TXT"));
    EXPECT_TRUE(dos.execs.back().redirect_append);
    EXPECT_EQ(dos.read_file("C:\\OUT.TXT"), "");  // ">" has emptied it before the start

    dos.write_file("C:\\OUT.TXT", "kept");
    run("TOOL >> OUT.TXT");
    EXPECT_EQ(dos.read_file("C:\\OUT.TXT"), "kept");
    run("TOOL > PRN");
    EXPECT_EQ(dos.execs.back().redirect_host_path, dos.machine_dir() + "/PRN.TXT");
    run("TOOL > NUL");
    EXPECT_EQ(dos.execs.back().redirect_host_path, "/dev/null");
    run("TOOL > CON");
    EXPECT_FALSE(dos.execs.back().redirected);
    run("TOOL");
    EXPECT_FALSE(dos.execs.back().redirected);

    dos.execs.clear();
    EXPECT_EQ(run("TOOL > \\NONE\\X.TXT"), "File creation error\r\n");
    EXPECT_TRUE(dos.execs.empty());
}

TEST_F(Programs, StartTailRunsOneLineAndGivesErrorlevel) {
    dos.make_directory("C:\\VDX");
    dos.write_file("C:\\VDX\\KEYSET.EXE", "");
    dos.on_exec = [](const ExecRecord&, int& exit_code) -> uint16_t {
        exit_code = 3;
        return 0;
    };
    EXPECT_EQ(shell.run_start_tail("/CMD C:\\VDX"), 0);
    EXPECT_EQ(dos.output, "Unable to create directory\r\n");
    EXPECT_EQ(shell.run_start_tail("/C CD\\VDX"), 0);
    EXPECT_EQ(dos.current(), "C:\\VDX");
    EXPECT_EQ(shell.run_start_tail("/C KEYSET"), 3);
    EXPECT_EQ(shell.run_start_tail("/CC:"), 3);
}

TEST_F(Programs, TheMachineGoingDownEndsTheInterpreter) {
    dos.write_file("C:\\RESTART.EXE", "");
    dos.write_file("C:\\GO.BAT", "RESTART\r\nECHO never\r\n");
    dos.on_exec = [this](const ExecRecord&, int&) -> uint16_t {
        dos.halt = true;
        return 0;
    };
    dos.lines = {"GO", "ECHO never either"};
    shell.run_prompt();
    EXPECT_EQ(dos.output.find("never"), std::string::npos);
    EXPECT_EQ(dos.lines.size(), 1u);
    EXPECT_TRUE(shell.finished());
}

TEST_F(Programs, PromptRunsLinesUntilExit) {
    dos.make_directory("C:\\VDX");
    dos.lines = {"CD VDX", "", "ECHO hi", "EXIT", "ECHO not read"};
    EXPECT_EQ(shell.run_prompt(), 0);
    EXPECT_EQ(dos.output,
              "C:\\>CD VDX\r\n"
              "\r\nC:\\VDX>\r\n"
              "C:\\VDX>ECHO hi\r\nhi\r\n"
              "\r\nC:\\VDX>EXIT\r\n");
    EXPECT_EQ(dos.lines.size(), 1u);
}

TEST_F(Programs, CtrlCAtThePromptDropsTheLine) {
    dos.lines = {"DEL AUTOEXEC.BAT\x03", "\x03", "ECHO hi", "EXIT"};
    dos.write_file("C:\\AUTOEXEC.BAT", "REM\r\n");
    EXPECT_EQ(shell.run_prompt(), 0);
    EXPECT_EQ(dos.output,
              "C:\\>DEL AUTOEXEC.BAT^C\r\n"
              "\r\nC:\\>^C\r\n"
              "\r\nC:\\>ECHO hi\r\nhi\r\n"
              "\r\nC:\\>EXIT\r\n");
    EXPECT_TRUE(dos.exists("C:\\AUTOEXEC.BAT"));
    EXPECT_TRUE(dos.execs.empty());
}

TEST_F(Programs, PermanentRunsAutoexecThenThePrompt) {
    dos.write_file("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nPROMPT $N$G\r\nECHO started\r\n");
    dos.lines = {"EXIT"};
    EXPECT_EQ(shell.run_start_tail("/P"), 0);
    EXPECT_EQ(dos.output, "started\r\nC>EXIT\r\n");  // ECHO OFF ends with the batch file

    ShellFixture bare;
    bare.dos.lines = {"EXIT"};
    EXPECT_EQ(bare.shell.run_start_tail("/P"), 0);
    EXPECT_EQ(bare.dos.output, "C:\\>EXIT\r\n");
}

}  // namespace

// Batch files: the line reader, parameters, echo, IF, GOTO, CALL and chaining, and a batch file
// that changes while it runs.
#include <gtest/gtest.h>

#include <map>

#include "fake_dos.h"
#include "platform/pc/command/batch_reader.h"

namespace {
using command::BatchLines;
using command_test::ExecRecord;
using command_test::ShellFixture;

#define BATCH_NAME "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE"
#define PROGRAM_A "\xC4\xC4\xC4Q7\xC4\xC4\xC4"
#define PROGRAM_B "\xCD\xCD\xCDQ7\xCD\xCD\xCD"

TEST(BatchReader, TakesOneLineAtATime) {
    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    };
    const Case CASES[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\rB\r\n\r\nC", {"A", "B", "", "C"}},
        {"A\r\nB\x1A"
         "C\r\n",
         {"A", "B"}},
        {"\x1A"
         "A",
         {}},
        {"", {}},
    };
    for (const Case& c : CASES) {
        std::vector<std::string> lines;
        uint64_t offset = 0;
        std::string line;
        while (command::take_line(c.bytes, offset, line)) lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.bytes;
    }
    // A line is cut to 127 characters; the reader goes on after its end.
    const std::string long_line = std::string(200, 'x') + "\r\nNEXT";
    uint64_t offset = 0;
    std::string line;
    ASSERT_TRUE(command::take_line(long_line, offset, line));
    EXPECT_EQ(line, std::string(127, 'x'));
    ASSERT_TRUE(command::take_line(long_line, offset, line));
    EXPECT_EQ(line, "NEXT");
}

TEST(BatchReader, ParametersExpandInOnePass) {
    const std::vector<std::string> ARGUMENTS = {"GO", "\"KESTRA61\"", "PW1.DAT", "%1"};
    const auto env = [](std::string_view name) -> std::string {
        return name == "PATH" ? "C:\\BIN" : "";
    };
    struct Case {
        const char* line;
        size_t first;
        const char* expanded;
    };
    const Case CASES[] = {
        {"%0 %1 %2", 0, "GO \"KESTRA61\" PW1.DAT"},
        {"[%3] [%4] [%9]", 0, "[%1] [] []"},  // what is put in is not expanded again
        {"100%% sure", 0, "100% sure"},
        {"%PATH%;%NONE%.", 0, "C:\\BIN;."},
        {"50% done", 0, "50 done"},
        {"end %", 0, "end "},
        {"%0 %1", 1, "\"KESTRA61\" PW1.DAT"},  // after SHIFT
    };
    for (const Case& c : CASES)
        EXPECT_EQ(command::expand_parameters(c.line, ARGUMENTS, c.first, env), c.expanded)
            << c.line;
    EXPECT_EQ(command::batch_arguments(BATCH_NAME, " \"KESTRA61\" PW1.DAT"),
              (std::vector<std::string>{BATCH_NAME, "\"KESTRA61\"", "PW1.DAT"}));
    EXPECT_EQ(command::batch_arguments("X", " a,b;c=d\t\"e f\""),
              (std::vector<std::string>{"X", "a", "b", "c", "d", "\"e f\""}));
}

TEST(BatchReader, LabelsAsGotoNamesThem) {
    EXPECT_TRUE(command::is_label_line("  :end"));
    EXPECT_FALSE(command::is_label_line("ECHO :end"));
    EXPECT_EQ(command::label_of(":LongLabelName rest"), "LONGLABE");
    EXPECT_EQ(command::goto_label(" :longlabelxyz"), "LONGLABE");
    EXPECT_EQ(command::goto_label(" end now"), "END");
}

class Batches : public ::testing::Test, public ShellFixture {
  protected:
    void SetUp() override {
        dos.write_file("C:\\TOOL.EXE", "");
        dos.on_exec = [this](const ExecRecord& record, int& exit_code) -> uint16_t {
            exit_code = next_exit_code;
            if (on_tool) on_tool(record);
            return 0;
        };
    }
    std::vector<std::string> tails() const {
        std::vector<std::string> result;
        for (const ExecRecord& record : dos.execs) result.push_back(record.tail);
        return result;
    }
    int next_exit_code = 0;
    std::function<void(const ExecRecord&)> on_tool;
};

TEST_F(Batches, TheCipherCallPassesTheQuotedKey) {
    dos.write_file("C:\\" BATCH_NAME ".BAT", "@ECHO OFF\r\nIF EXIST " PROGRAM_B ".COM " PROGRAM_B
                                             " %2\r\n" PROGRAM_A " %1 %2\r\n");
    dos.write_file("C:\\" PROGRAM_A ".COM", "");
    dos.write_file("C:\\" PROGRAM_B ".COM", "");
    EXPECT_EQ(shell.run_start_tail("/C " BATCH_NAME " \"KESTRA61\" PW1.DAT"), 0);
    ASSERT_EQ(dos.execs.size(), 2u);
    EXPECT_EQ(dos.execs[0].program, "C:\\" PROGRAM_B ".COM");
    EXPECT_EQ(dos.execs[0].tail, " PW1.DAT");
    EXPECT_EQ(dos.execs[1].program, "C:\\" PROGRAM_A ".COM");
    EXPECT_EQ(dos.execs[1].tail, " \"KESTRA61\" PW1.DAT");
    EXPECT_EQ(dos.output, "");
}

TEST_F(Batches, EchoShowsEachLineUnlessOffOrAt) {
    dos.write_file("C:\\SHOW.BAT",
                   "ECHO one\r\n@ECHO two\r\nECHO OFF\r\nECHO three\r\nREM x\r\n"
                   ":label\r\nECHO ON\r\nREM four\r\n");
    EXPECT_EQ(run("SHOW"),
              "\r\nC:\\>ECHO one\r\none\r\n"
              "two\r\n"
              "\r\nC:\\>ECHO OFF\r\n"
              "three\r\n"
              "\r\nC:\\>REM four\r\n");
    EXPECT_TRUE(shell.echo_on());
    dos.write_file("C:\\QUIET.BAT", "@ECHO OFF\r\nECHO\r\n");
    EXPECT_EQ(run("QUIET"), "ECHO is off\r\n");
    EXPECT_TRUE(shell.echo_on());  // back on when the batch file has ended
}

TEST_F(Batches, IfConditions) {
    dos.write_file("C:\\THERE.TXT", "");
    dos.make_directory("C:\\DIR");
    dos.write_file("C:\\TEST.BAT",
                   "@ECHO OFF\r\n"
                   "IF EXIST THERE.TXT ECHO exist\r\n"
                   "IF EXIST MISSING.TXT ECHO wrong1\r\n"
                   "IF NOT EXIST MISSING.TXT ECHO not-exist\r\n"
                   "IF EXIST DIR ECHO wrong2\r\n"
                   "IF EXIST *.TXT ECHO pattern\r\n"
                   "TOOL\r\n"
                   "IF ERRORLEVEL 3 ECHO level3\r\n"
                   "IF ERRORLEVEL 4 ECHO wrong3\r\n"
                   "IF NOT ERRORLEVEL 4 ECHO below4\r\n"
                   "IF \"%1\"==\"\" ECHO no-argument\r\n"
                   "IF %1==yes ECHO yes\r\n"
                   "IF \"%1\"==\"YES\" ECHO wrong4\r\n"
                   "IF NOT %1==no ECHO not-no\r\n"
                   "IF EXIST THERE.TXT IF %1==yes ECHO nested\r\n"
                   "IF EXIST THERE.TXT\r\n"
                   "ECHO end\r\n");
    next_exit_code = 3;
    EXPECT_EQ(run("TEST yes"),
              "exist\r\nnot-exist\r\npattern\r\nlevel3\r\nbelow4\r\nyes\r\nnot-no\r\nnested\r\n"
              "Syntax error\r\nend\r\n");
    EXPECT_EQ(run("TEST"),
              "exist\r\nnot-exist\r\npattern\r\nlevel3\r\nbelow4\r\nno-argument\r\n"
              "Syntax error\r\nSyntax error\r\nSyntax error\r\nSyntax error\r\nend\r\n");
}

TEST_F(Batches, GotoSkipsToItsLabel) {
    dos.write_file("C:\\LOOP.BAT",
                   "@ECHO OFF\r\n"
                   "GOTO start\r\n"
                   ":again\r\n"
                   "ECHO again %1\r\n"
                   "SHIFT\r\n"
                   ":START\r\n"
                   "IF \"%1\"==\"\" GOTO End\r\n"
                   "GOTO AGAIN\r\n"
                   ":end\r\n"
                   "ECHO done\r\n");
    EXPECT_EQ(run("LOOP a b c"), "again a\r\nagain b\r\nagain c\r\ndone\r\n");

    dos.write_file("C:\\LOST.BAT", "@ECHO OFF\r\nGOTO nowhere\r\nECHO skipped\r\n");
    EXPECT_EQ(run("LOST"), "Label not found\r\n");
    EXPECT_EQ(run("GOTO end"), "");  // at the prompt, GOTO does nothing
}

TEST_F(Batches, ChainingReplacesAndCallReturns) {
    dos.write_file("C:\\FIRST.BAT", "@ECHO OFF\r\nECHO first %1\r\nSECOND x\r\nECHO never\r\n");
    dos.write_file("C:\\SECOND.BAT", "ECHO second %1\r\n");
    EXPECT_EQ(run("FIRST a"), "first a\r\nsecond x\r\n");

    dos.write_file("C:\\CALLER.BAT",
                   "@ECHO OFF\r\nCALL SECOND y\r\nECHO back %1\r\nCALL TOOL /T\r\n");
    EXPECT_EQ(run("CALLER z"), "second y\r\nback z\r\n");
    EXPECT_EQ(tails(), (std::vector<std::string>{" /T"}));

    // A batch file that calls itself ends when DOS would run out of memory.
    dos.write_file("C:\\SELF.BAT", "@CALL SELF\r\n");
    EXPECT_EQ(run("SELF"), "Insufficient memory\r\n");
}

TEST_F(Batches, ABatchFileThatChangesWhileItRuns) {
    const std::string BEFORE = "@ECHO OFF\r\nTOOL\r\nECHO old\r\n";
    dos.write_file("C:\\GROW.BAT", BEFORE);
    on_tool = [this](const ExecRecord&) {
        // The same first lines, then new ones: the reader goes on at its offset.
        dos.write_file("C:\\GROW.BAT", "@ECHO OFF\r\nTOOL\r\nECHO new\r\nECHO more\r\n");
        on_tool = nullptr;
    };
    EXPECT_EQ(run("GROW"), "new\r\nmore\r\n");

    dos.write_file("C:\\GONE.BAT", "@ECHO OFF\r\nTOOL\r\nECHO never\r\n");
    on_tool = [this](const ExecRecord&) { run("DEL GONE.BAT"); };
    EXPECT_EQ(run("GONE"), "Batch file missing\r\n");
}

TEST_F(Batches, ALineReaderBehindTheInterface) {
    // Lines from memory, counted: every line is read on its own, at its offset.
    struct MemoryLines : BatchLines {
        std::map<std::string, std::string> files;
        int reads = 0;
        Read read_line(const std::string& path, uint64_t& offset, std::string& line) override {
            ++reads;
            const auto found = files.find(path);
            if (found == files.end()) return Read::missing;
            return command::take_line(found->second, offset, line) ? Read::line : Read::end;
        }
    } memory;
    shell.set_batch_lines(memory);
    dos.write_file("C:\\RUN.BAT", "");  // found by the program search; read through `memory`
    memory.files["C:\\RUN.BAT"] = "@ECHO OFF\r\nCD \\\r\nECHO %0 %1\r\n";
    EXPECT_EQ(run("run arg"), "run arg\r\n");
    EXPECT_EQ(memory.reads, 4);
}

TEST_F(Batches, ACdInsideKeepsTheBatchFile) {
    dos.make_directory("C:\\VDX");
    dos.write_file("C:\\VDX\\GO.BAT", "@ECHO OFF\r\nCD \\\r\nECHO still here\r\nCD VDX\r\n");
    run("CD VDX");
    EXPECT_EQ(run("GO"), "still here\r\n");
    EXPECT_EQ(dos.current(), "C:\\VDX");
}

}  // namespace

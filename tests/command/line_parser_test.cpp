// Command lines taken apart: redirections, the command word, internal names, arguments, the
// start switches, prompts and the DOS name rules.
#include "platform/pc/command/line_parser.h"

#include <gtest/gtest.h>

#include "platform/pc/command/dos_names.h"
#include "platform/pc/command/if_condition.h"
#include "platform/pc/command/prompt.h"

namespace {
using namespace command;
using Strings = std::vector<std::string>;

TEST(LineParser, SplitsRedirectionWordAndTail) {
    struct Case {
        const char* line;
        const char* word;
        const char* tail;
        bool redirected;
        bool append;
        const char* target;
        bool syntax_error;
    };
    const Case CASES[] = {
        {"TYPE VELDRIX.DOC>PRN", "TYPE", " VELDRIX.DOC", true, false, "PRN", false},
        {"echo hi >> log.txt", "echo", " hi ", true, true, "log.txt", false},
        {"DIR > A.TXT > B.TXT", "DIR", "  ", true, false, "B.TXT", false},
        {"> OUT.TXT ECHO x", "ECHO", " x", true, false, "OUT.TXT", false},
        {"  KEYSET", "KEYSET", "", false, false, "", false},
        {"MD C:\\VDX", "MD", " C:\\VDX", false, false, "", false},
        {"C:", "C:", "", false, false, "", false},
        {"cd..", "cd..", "", false, false, "", false},
        {"cd\\dir", "cd\\dir", "", false, false, "", false},
        {"DIR/W", "DIR", "/W", false, false, "", false},
        {"\\VDX\\KEYSET /Q", "\\VDX\\KEYSET", " /Q", false, false, "", false},
        {"ECHO \"a>b\" c", "ECHO", " \"a>b\" c", false, false, "", false},
        {"ECHO x >", "ECHO", " x ", true, false, "", true},
        {"ECHO x>a,b", "ECHO", " x,b", true, false, "a", false},
        {"\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE \"KESTRA61\" PW1.DAT",
         "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE", " \"KESTRA61\" PW1.DAT", false, false, "", false},
    };
    for (const Case& c : CASES) {
        const ParsedLine parsed = parse_line(c.line);
        EXPECT_EQ(parsed.word, c.word) << c.line;
        EXPECT_EQ(parsed.tail, c.tail) << c.line;
        EXPECT_EQ(parsed.output.present, c.redirected) << c.line;
        EXPECT_EQ(parsed.output.append, c.append) << c.line;
        EXPECT_EQ(parsed.output.target, c.target) << c.line;
        EXPECT_EQ(parsed.syntax_error, c.syntax_error) << c.line;
    }
}

TEST(LineParser, InternalNamesAndDriveChanges) {
    struct Case {
        const char* word;
        const char* name;
        const char* rest;
        int drive;
    };
    const Case CASES[] = {
        {"cd..", "CD", "..", -1}, {"cd\\dir", "CD", "\\dir", -1}, {"ECHO.", "ECHO", ".", -1},
        {"Copy", "COPY", "", -1}, {"KEYSET2", "", "", -1},        {"C:", "", "", 2},
        {"d:", "", "", 3},        {"C:\\X", "", "", -1},          {"1:", "", "", -1},
        {"\\VDX\\A", "", "", -1},
    };
    for (const Case& c : CASES) {
        const InternalName internal = internal_name_of(c.word);
        EXPECT_EQ(internal.name, c.name) << c.word;
        EXPECT_EQ(internal.rest, c.rest) << c.word;
        EXPECT_EQ(drive_change_of(c.word), c.drive) << c.word;
    }
}

TEST(LineParser, ArgumentsSplitAsDosDoes) {
    struct Case {
        const char* tail;
        bool switches;
        Strings arguments;
    };
    const Case CASES[] = {
        {" a b", false, {"a", "b"}},
        {"a,b;c=d\te", false, {"a", "b", "c", "d", "e"}},
        {"  ,, a  ", false, {"a"}},
        {" \"KESTRA61\" PW1.DAT", false, {"\"KESTRA61\"", "PW1.DAT"}},
        {" \"two words\" x", false, {"\"two words\"", "x"}},
        {" \"open to the end", false, {"\"open to the end"}},
        {" A/B", false, {"A/B"}},
        {" A/B /W", true, {"A", "/B", "/W"}},
        {"/W", true, {"/W"}},
        {"", false, {}},
    };
    for (const Case& c : CASES)
        EXPECT_EQ(split_arguments(c.tail, c.switches), c.arguments) << c.tail;
}

TEST(LineParser, StartTailOfTheInterpreter) {
    struct Case {
        const char* tail;
        bool permanent;
        bool run_once;
        const char* line;
    };
    const Case CASES[] = {
        {" /C COPY VELDRIX.EXE C:\\VDX", false, true, "COPY VELDRIX.EXE C:\\VDX"},
        {"/CMD C:\\VDX", false, true, "MD C:\\VDX"},
        {"/CC:", false, true, "C:"},
        {"/c  dir", false, true, "dir"},
        {" /P", true, false, ""},
        {"C:\\ /P", true, false, ""},
        {"", false, false, ""},
    };
    for (const Case& c : CASES) {
        const StartMode mode = parse_start_tail(c.tail);
        EXPECT_EQ(mode.permanent, c.permanent) << c.tail;
        EXPECT_EQ(mode.run_once, c.run_once) << c.tail;
        EXPECT_EQ(mode.line, c.line) << c.tail;
    }
}

TEST(IfCondition, TakesTheConditionApart) {
    struct Case {
        const char* rest;
        IfCondition::Kind kind;
        bool negate;
        const char* left;
        const char* right;
        int level;
        const char* command;
    };
    const Case CASES[] = {
        {" EXIST A.TXT ECHO yes", IfCondition::exist, false, "A.TXT", "", 0, "ECHO yes"},
        {" not exist *.BAT goto end", IfCondition::exist, true, "*.BAT", "", 0, "goto end"},
        {" ERRORLEVEL 2 GOTO TWO", IfCondition::errorlevel, false, "2", "", 2, "GOTO TWO"},
        {" \"%1\"==\"\" GOTO NONE", IfCondition::equal, false, "\"%1\"", "\"\"", 0, "GOTO NONE"},
        {" a == b ECHO", IfCondition::equal, false, "a", "b", 0, "ECHO"},
        {" \"a b\"==\"a b\" ECHO same", IfCondition::equal, false, "\"a b\"", "\"a b\"", 0,
         "ECHO same"},
        {" NOT x==y ECHO differ", IfCondition::equal, true, "x", "y", 0, "ECHO differ"},
        {" ==X ECHO", IfCondition::invalid, false, "", "", 0, ""},
        {" ERRORLEVEL two ECHO", IfCondition::invalid, false, "", "", 0, ""},
        {" EXIST A.TXT", IfCondition::invalid, false, "", "", 0, ""},
        {" a==b", IfCondition::invalid, false, "", "", 0, ""},
        {"", IfCondition::invalid, false, "", "", 0, ""},
    };
    for (const Case& c : CASES) {
        const IfCondition condition = parse_if(c.rest);
        EXPECT_EQ(condition.kind, c.kind) << c.rest;
        if (c.kind == IfCondition::invalid) continue;
        EXPECT_EQ(condition.negate, c.negate) << c.rest;
        EXPECT_EQ(condition.left, c.left) << c.rest;
        EXPECT_EQ(condition.right, c.right) << c.rest;
        EXPECT_EQ(condition.level, c.level) << c.rest;
        EXPECT_EQ(condition.command, c.command) << c.rest;
    }
}

TEST(Prompt, ExpandsItsCodes) {
    EXPECT_EQ(expand_prompt("$P$G", 'C', "\\"), "C:\\>");
    EXPECT_EQ(expand_prompt("$p$g", 'D', "\\VDX\\SUB"), "D:\\VDX\\SUB>");
    EXPECT_EQ(expand_prompt("$N$G $L$B$Q$$ $_x$", 'A', "\\"), "A> <|=$ \r\nx");
    EXPECT_EQ(expand_prompt("[$T]", 'C', "\\"), "[]");
}

TEST(DosNames, DevicesWildcardsAndPatterns) {
    EXPECT_EQ(device_of("PRN"), Device::printer);
    EXPECT_EQ(device_of("prn:"), Device::printer);
    EXPECT_EQ(device_of("LPT1"), Device::printer);
    EXPECT_EQ(device_of("C:\\VDX\\NUL.TXT"), Device::null);
    EXPECT_EQ(device_of("con"), Device::console);
    EXPECT_EQ(device_of("PRNT.TXT"), Device::none);
    EXPECT_EQ(device_of("C:\\PRN\\A.TXT"), Device::none);

    EXPECT_TRUE(matches_every_name("*.*"));
    EXPECT_TRUE(matches_every_name("????????.???"));
    EXPECT_FALSE(matches_every_name("*"));
    EXPECT_FALSE(matches_every_name("*.TXT"));
    EXPECT_FALSE(matches_every_name("A*.*"));

    EXPECT_EQ(rename_by_pattern("*.BAK", "REPORT.TXT"), "REPORT.BAK");
    EXPECT_EQ(rename_by_pattern("??X*.*", "ABCDEF.TXT"), "ABXDEF.TXT");
    EXPECT_EQ(rename_by_pattern("*.", "REPORT.TXT"), "REPORT");
    EXPECT_EQ(rename_by_pattern("NEW.*", "OLD.DAT"), "NEW.DAT");

    std::string directory, name;
    split_path("C:\\VDX\\A.TXT", directory, name);
    EXPECT_EQ(directory, "C:\\VDX\\");
    EXPECT_EQ(name, "A.TXT");
    split_path("C:A.TXT", directory, name);
    EXPECT_EQ(directory, "C:");
    EXPECT_EQ(name, "A.TXT");
    EXPECT_TRUE(names_directory_by_form("D:"));
    EXPECT_TRUE(names_directory_by_form("C:\\VDX\\"));
    EXPECT_FALSE(names_directory_by_form("C:\\VDX"));
}

}  // namespace

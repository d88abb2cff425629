// Each internal command's behaviour and its DOS messages, and output redirection.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <fstream>

#include "fake_dos.h"

namespace {
using command_test::ShellFixture;

constexpr const char* CRLF = "\r\n";
// What DOS says for a drive that does not exist.
constexpr const char* INVALID_DRIVE =
    "Invalid drive speci"
    "fication\r\n";

std::string lines(std::initializer_list<std::string> texts) {
    std::string joined;
    for (const std::string& text : texts) joined += text + CRLF;
    return joined;
}

class InternalCommands : public ::testing::Test, public ShellFixture {};

TEST_F(InternalCommands, ChangeDirectoryQuirksAndMessages) {
    dos.make_directory("C:\\VDX\\SUB");
    dos.make_directory("A:\\DATA");
    struct Case {
        const char* line;
        const char* output;
        const char* current_after;
    };
    const Case CASES[] = {
        {"cd\\vdx", "", "C:\\VDX"},
        {"CD SUB", "", "C:\\VDX\\SUB"},
        {"CD", "C:\\VDX\\SUB\r\n", "C:\\VDX\\SUB"},
        {"cd..", "", "C:\\VDX"},
        {"CHDIR ..", "", "C:\\"},
        {"cd.", "", "C:\\"},
        {"CD NOWHERE", "Invalid directory\r\n", "C:\\"},
        {"CD Q:\\", INVALID_DRIVE, "C:\\"},
        {"CD A:\\DATA", "", "C:\\"},  // the other drive's directory changes, not the drive
        {"CD A:", "A:\\DATA\r\n", "C:\\"},
        {"CD A B", "Too many parameters\r\n", "C:\\"},
        {"CD\\", "", "C:\\"},
        {"cd..", "", "C:\\"},  // at the root ".." stays there, without a message
        {"CD VDX\\SUB\\..\\..\\VDX\\.\\SUB", "", "C:\\VDX\\SUB"},
        {"CD\\VDX\\SUB\\..", "", "C:\\VDX"},
        {"CD ..\\..\\..", "", "C:\\"},
        {"CD Q:\\..", INVALID_DRIVE, "C:\\"},
    };
    for (const Case& c : CASES) {
        EXPECT_EQ(run(c.line), c.output) << c.line;
        EXPECT_EQ(dos.current(), c.current_after) << c.line;
    }
    EXPECT_EQ(dos.files().current_directory(0), "\\DATA");
}

TEST_F(InternalCommands, DriveChange) {
    EXPECT_EQ(run("A:"), "");
    EXPECT_EQ(dos.current(), "A:\\");
    EXPECT_EQ(run("c:"), "");
    EXPECT_EQ(dos.current(), "C:\\");
    EXPECT_EQ(run("Q:"), INVALID_DRIVE);
    EXPECT_EQ(dos.current(), "C:\\");
}

TEST_F(InternalCommands, MakeAndRemoveDirectory) {
    EXPECT_EQ(run("MD C:\\VDX"), "");
    EXPECT_TRUE(std::filesystem::is_directory(dos.host("C:\\VDX")));
    EXPECT_EQ(run("MD C:\\VDX"), "Unable to create directory\r\n");
    EXPECT_EQ(run("mkdir \\VDX\\SUB"), "");
    EXPECT_EQ(run("MD \\NONE\\SUB"), "Unable to create directory\r\n");
    EXPECT_EQ(run("MD"), "Required parameter missing\r\n");
    EXPECT_EQ(run("MD Q:\\X"), INVALID_DRIVE);
    dos.write_file("C:\\FILE.TXT", "x");
    EXPECT_EQ(run("MD FILE.TXT"), "Unable to create directory\r\n");

    EXPECT_EQ(run("RD \\VDX"), "Invalid path, not directory,\r\nor directory not empty\r\n");
    EXPECT_EQ(run("RD \\VDX\\SUB"), "");
    EXPECT_FALSE(dos.exists("C:\\VDX\\SUB"));
    EXPECT_EQ(run("RMDIR \\VDX"), "");
}

TEST_F(InternalCommands, CopyToFilesDirectoriesAndItself) {
    const std::string BINARY("A\x00\x1A\r\nB\xFE", 7);
    dos.write_file("C:\\VELDRIX.EXE", BINARY);
    dos.make_directory("C:\\VDX");
    const std::string ONE = "        1 file(s) copied\r\n";

    EXPECT_EQ(run("COPY VELDRIX.EXE C:\\VDX"), ONE);  // an existing directory takes the file
    EXPECT_EQ(dos.read_file("C:\\VDX\\VELDRIX.EXE"), BINARY);
    EXPECT_EQ(run("copy veldrix.exe \\VDX\\COPY.BIN"), ONE);
    EXPECT_EQ(dos.read_file("C:\\VDX\\COPY.BIN"), BINARY);
    EXPECT_EQ(run("COPY VELDRIX.EXE \\VDX\\"), ONE);

    EXPECT_EQ(run("COPY VELDRIX.EXE"),
              "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
    EXPECT_EQ(run("COPY VELDRIX.EXE C:\\VELDRIX.EXE"),
              "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
    EXPECT_EQ(run("COPY MISSING.EXE C:\\VDX"), "File not found\r\n        0 file(s) copied\r\n");
    EXPECT_EQ(run("COPY VELDRIX.EXE C:\\NONE\\X.EXE"),
              "Path not found\r\n        0 file(s) copied\r\n");
    EXPECT_EQ(run("COPY VELDRIX.EXE Q:\\"), INVALID_DRIVE);
    EXPECT_EQ(run("COPY"), "Required parameter missing\r\n");
    EXPECT_EQ(run("COPY A B C"), "Too many parameters\r\n");
    EXPECT_EQ(run("COPY /Z A B"), "Invalid switch - /Z\r\n");

    // A destination directory that does not exist is a file name, as in DOS.
    EXPECT_EQ(run("COPY VELDRIX.EXE C:\\NEWDIR"), ONE);
    EXPECT_EQ(dos.read_file("C:\\NEWDIR"), BINARY);
}

TEST_F(InternalCommands, CopyPatternsJoinAndDevices) {
    dos.write_file("C:\\A.TXT", "aa");
    dos.write_file("C:\\B.TXT", "bb");
    dos.write_file("C:\\C.DAT", "cc");
    dos.make_directory("C:\\OUT");
    EXPECT_EQ(run("COPY *.TXT OUT"), lines({"A.TXT", "B.TXT", "        2 file(s) copied"}));
    EXPECT_EQ(dos.read_file("C:\\OUT\\B.TXT"), "bb");
    EXPECT_FALSE(dos.exists("C:\\OUT\\C.DAT"));

    EXPECT_EQ(run("COPY *.TXT *.BAK"), lines({"A.TXT", "B.TXT", "        2 file(s) copied"}));
    EXPECT_EQ(dos.read_file("C:\\A.BAK"), "aa");

    EXPECT_EQ(run("COPY *.TXT ALL.DOC"), lines({"A.TXT", "B.TXT", "        1 file(s) copied"}));
    EXPECT_EQ(dos.read_file("C:\\ALL.DOC"), "aabb");

    EXPECT_EQ(run("COPY OUT C:\\"), lines({"A.TXT", "B.TXT", "        2 file(s) copied"}));

    // A "+" list joins its files, with or without blanks around the "+"; without a destination,
    // or with the first file as destination, the others are appended to the first.
    EXPECT_EQ(run("COPY C.DAT+A.TXT J.DOC"), lines({"C.DAT", "A.TXT", "        1 file(s) copied"}));
    EXPECT_EQ(dos.read_file("C:\\J.DOC"), "ccaa");
    EXPECT_EQ(run("COPY A.TXT + MISSING.TXT + *.DAT J.DOC"),
              lines({"A.TXT", "C.DAT", "        1 file(s) copied"}));
    EXPECT_EQ(dos.read_file("C:\\J.DOC"), "aacc");
    EXPECT_EQ(run("COPY J.DOC+B.TXT"), lines({"J.DOC", "B.TXT", "        1 file(s) copied"}));
    EXPECT_EQ(dos.read_file("C:\\J.DOC"), "aaccbb");
    EXPECT_EQ(run("COPY J.DOC+C.DAT j.doc"), lines({"J.DOC", "C.DAT", "        1 file(s) copied"}));
    EXPECT_EQ(dos.read_file("C:\\J.DOC"), "aaccbbcc");
    EXPECT_EQ(dos.read_file("C:\\C.DAT"), "cc");
    EXPECT_EQ(run("COPY NONE.TXT+NOTHING.TXT J.DOC"),
              "File not found\r\n        0 file(s) copied\r\n");

    std::ofstream(dos.machine_dir() + "/PRN.TXT") << "before;";
    EXPECT_EQ(run("COPY A.TXT PRN"), "        1 file(s) copied\r\n");
    EXPECT_EQ(run("COPY C.DAT NUL"), "        1 file(s) copied\r\n");
    EXPECT_EQ(run("COPY C.DAT CON"), "cc        1 file(s) copied\r\n");
    std::ifstream printer(dos.machine_dir() + "/PRN.TXT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(printer), {}), "before;aa");
}

TEST_F(InternalCommands, TypeStopsAtCtrlZ) {
    dos.write_file("C:\\NOTE.TXT", "one\r\ntwo\x1Ahidden");
    EXPECT_EQ(run("TYPE NOTE.TXT"), "one\r\ntwo");
    EXPECT_EQ(run("type note.txt"), "one\r\ntwo");
    EXPECT_EQ(run("TYPE MISSING.TXT"), "File not found\r\n");
    EXPECT_EQ(run("TYPE *.TXT"), "File not found\r\n");
    EXPECT_EQ(run("TYPE NUL"), "");
    EXPECT_EQ(run("TYPE"), "Required parameter missing\r\n");
    EXPECT_EQ(run("TYPE Q:NOTE.TXT"), INVALID_DRIVE);
    dos.make_directory("C:\\DIR.TXT");
    EXPECT_EQ(run("TYPE DIR.TXT"), "File not found\r\n");
}

TEST_F(InternalCommands, DeleteFilesAndAskBeforeAll) {
    dos.write_file("C:\\A.TXT", "a");
    dos.write_file("C:\\B.TXT", "b");
    dos.write_file("C:\\C.DAT", "c");
    EXPECT_EQ(run("DEL A.TXT"), "");
    EXPECT_FALSE(dos.exists("C:\\A.TXT"));
    EXPECT_EQ(run("DEL A.TXT"), "File not found\r\n");
    EXPECT_EQ(run("ERASE *.DAT"), "");
    EXPECT_FALSE(dos.exists("C:\\C.DAT"));
    EXPECT_EQ(run("DEL"), "Required parameter missing\r\n");

    dos.keys = {'x', 'n'};
    EXPECT_EQ(run("DEL *.*"),
              "All files in directory will be deleted!\r\nAre you sure (Y/N)?N\r\n");
    EXPECT_TRUE(dos.exists("C:\\B.TXT"));
    dos.keys = {'y'};
    EXPECT_EQ(run("DEL *.*"),
              "All files in directory will be deleted!\r\nAre you sure (Y/N)?Y\r\n");
    EXPECT_FALSE(dos.exists("C:\\B.TXT"));

    dos.make_directory("C:\\SUB");
    dos.write_file("C:\\SUB\\X.TXT", "x");
    dos.keys = {'Y'};
    EXPECT_EQ(run("DEL SUB"),
              "All files in directory will be deleted!\r\nAre you sure (Y/N)?Y\r\n");
    EXPECT_FALSE(dos.exists("C:\\SUB\\X.TXT"));
    EXPECT_TRUE(dos.exists("C:\\SUB"));

    dos.write_file("C:\\LOCKED.TXT", "l");
    chmod(dos.host("C:\\LOCKED.TXT").c_str(), 0444);
    EXPECT_EQ(run("DEL LOCKED.TXT"), "Access denied\r\n");
    EXPECT_TRUE(dos.exists("C:\\LOCKED.TXT"));
    chmod(dos.host("C:\\LOCKED.TXT").c_str(), 0644);
}

TEST_F(InternalCommands, RenameWithinItsDirectoryOnly) {
    dos.make_directory("C:\\VDX");
    dos.write_file("C:\\AUTOEXEC.BAT", "old");
    dos.write_file("C:\\VDX\\A.TXT", "a");
    EXPECT_EQ(run("REN AUTOEXEC.BAT AUTOEXEC.VDX"), "");
    EXPECT_EQ(dos.read_file("C:\\AUTOEXEC.VDX"), "old");
    EXPECT_FALSE(dos.exists("C:\\AUTOEXEC.BAT"));

    struct Case {
        const char* line;
        const char* output;
    };
    const Case REFUSED[] = {
        {"REN C:\\VDX\\A.TXT C:\\VDX\\B.TXT", "Invalid parameter\r\n"},
        {"REN VDX\\A.TXT \\B.TXT", "Invalid parameter\r\n"},
        {"REN VDX\\A.TXT A:B.TXT", "Invalid parameter\r\n"},
        {"REN MISSING.TXT B.TXT", "Duplicate file name or file not found\r\n"},
        {"REN AUTOEXEC.VDX VDX\\A.TXT", "Invalid parameter\r\n"},
        {"REN AUTOEXEC.VDX", "Required parameter missing\r\n"},
        {"REN A B C", "Too many parameters\r\n"},
    };
    for (const Case& c : REFUSED) EXPECT_EQ(run(c.line), c.output) << c.line;
    EXPECT_TRUE(dos.exists("C:\\VDX\\A.TXT"));

    dos.write_file("C:\\VDX\\B.TXT", "b");
    EXPECT_EQ(run("REN VDX\\A.TXT B.TXT"), "Duplicate file name or file not found\r\n");
    EXPECT_EQ(run("RENAME VDX\\A.TXT C.TXT"), "");
    EXPECT_EQ(dos.read_file("C:\\VDX\\C.TXT"), "a");

    EXPECT_EQ(run("REN VDX\\*.TXT *.BAK"), "");
    EXPECT_EQ(dos.read_file("C:\\VDX\\B.BAK"), "b");
    EXPECT_EQ(dos.read_file("C:\\VDX\\C.BAK"), "a");
}

TEST_F(InternalCommands, DirectoryListing) {
    setenv("TZ", "UTC", 1);
    tzset();
    dos.make_directory("C:\\VDX\\SUB");
    dos.write_file("C:\\VDX\\VELDRIX.EXE", std::string(12345, 'x'));
    dos.write_file("C:\\VDX\\PW1.DAT", "abc");
    dos.write_file("C:\\VDX\\README", "r");
    // 7 March 1994, 09:05 and 21:30 UTC.
    constexpr time_t MORNING = 763031100;
    constexpr time_t EVENING = 763075800;
    const struct {
        const char* path;
        time_t when;
    } TIMES[] = {{"C:\\VDX\\VELDRIX.EXE", MORNING},
                 {"C:\\VDX\\PW1.DAT", EVENING},
                 {"C:\\VDX\\README", MORNING},
                 {"C:\\VDX\\SUB", MORNING},
                 {"C:\\VDX", MORNING}};
    for (const auto& t : TIMES) {
        struct timespec times[2] = {{t.when, 0}, {t.when, 0}};
        utimensat(AT_FDCWD, dos.host(t.path).c_str(), times, 0);
    }
    EXPECT_EQ(run("DIR \\VDX"), lines({" Volume in drive C has no label", " Directory of C:\\VDX",
                                       "", ".            <DIR>          03-07-94   9:05a",
                                       "..           <DIR>          03-07-94   9:05a",
                                       "PW1      DAT              3 03-07-94   9:30p",
                                       "README                    1 03-07-94   9:05a",
                                       "SUB          <DIR>          03-07-94   9:05a",
                                       "VELDRIX  EXE         12,345 03-07-94   9:05a",
                                       "        6 file(s)         12,349 bytes",
                                       "                       1,234,567 bytes free"}));
    run("CD VDX");
    EXPECT_EQ(run("DIR *.DAT"), lines({" Volume in drive C has no label", " Directory of C:\\VDX",
                                       "", "PW1      DAT              3 03-07-94   9:30p",
                                       "        1 file(s)              3 bytes",
                                       "                       1,234,567 bytes free"}));
    EXPECT_EQ(run("DIR/W PW1"), lines({" Volume in drive C has no label", " Directory of C:\\VDX",
                                       "", "PW1.DAT", "        1 file(s)              3 bytes",
                                       "                       1,234,567 bytes free"}));
    EXPECT_EQ(run("DIR *.COM"), lines({" Volume in drive C has no label", " Directory of C:\\VDX",
                                       "", "File not found"}));
    EXPECT_EQ(run("DIR Q:"), INVALID_DRIVE);
    EXPECT_EQ(run("DIR /X"), "Invalid switch - /X\r\n");
}

TEST_F(InternalCommands, EnvironmentCommands) {
    EXPECT_EQ(run("SET"), "COMSPEC=C:\\COMMAND.COM\r\n");
    EXPECT_EQ(run("set key=  Kestra 61"), "");
    EXPECT_EQ(dos.environment["KEY"], "  Kestra 61");
    EXPECT_EQ(run("SET"), "COMSPEC=C:\\COMMAND.COM\r\nKEY=  Kestra 61\r\n");
    EXPECT_EQ(run("SET KEY="), "");
    EXPECT_EQ(dos.environment.count("KEY"), 0u);
    EXPECT_EQ(run("SET KEY"), "Syntax error\r\n");

    EXPECT_EQ(run("PATH"), "No Path\r\n");
    EXPECT_EQ(run("PATH c:\\bin;C:\\VDX"), "");
    EXPECT_EQ(run("PATH"), "PATH=C:\\BIN;C:\\VDX\r\n");
    EXPECT_EQ(run("PATH=A:\\"), "");
    EXPECT_EQ(dos.environment["PATH"], "A:\\");
    EXPECT_EQ(run("PATH ;"), "");
    EXPECT_EQ(run("PATH"), "No Path\r\n");

    EXPECT_EQ(shell.prompt_text(), "C:\\>");
    run("PROMPT $N$G");
    EXPECT_EQ(shell.prompt_text(), "C>");
    run("PROMPT");
    EXPECT_EQ(shell.prompt_text(), "C:\\>");
}

TEST_F(InternalCommands, EchoForms) {
    struct Case {
        const char* line;
        const char* output;
    };
    const Case CASES[] = {
        {"ECHO Hello, world", "Hello, world\r\n"},
        {"ECHO    spaced  ", "spaced  \r\n"},
        {"ECHO.", "\r\n"},
        {"echo.text", "text\r\n"},
        {"ECHO", "ECHO is on\r\n"},
        {"ECHO OFF", ""},
        {"ECHO   ", "ECHO is off\r\n"},
        {"echo on", ""},
        {"ECHO", "ECHO is on\r\n"},
        {"@ECHO quiet", "quiet\r\n"},
        {"ECHO \"a>b\"", "\"a>b\"\r\n"},
    };
    for (const Case& c : CASES) EXPECT_EQ(run(c.line), c.output) << c.line;
}

TEST_F(InternalCommands, ClsExitRemAndUnknownWords) {
    EXPECT_EQ(run("CLS"), "");
    EXPECT_EQ(dos.screen_clears, 1);
    EXPECT_EQ(run("REM > MADE.TXT anything | at all"), "");
    EXPECT_FALSE(dos.exists("C:\\MADE.TXT"));
    EXPECT_EQ(run("NOSUCH"), "Bad command or file name\r\n");
    EXPECT_FALSE(shell.finished());
    EXPECT_EQ(run("EXIT"), "");
    EXPECT_TRUE(shell.finished());
}

TEST_F(InternalCommands, HelpComesFromTheTableAndAliasesShareTheirRow) {
    struct Case {
        const char* line;
        const char* help;
    };
    const Case CASES[] = {
        {"CD /?", "Shows or changes the current directory.\r\n"},
        {"chdir/?", "Shows or changes the current directory.\r\n"},
        {"ERASE /?", "Deletes files.\r\n"},
        {"MKDIR /?", "Makes a directory.\r\n"},
        {"RENAME /?", "Renames files.\r\n"},
        {"IF /?", "Runs a command when a condition holds.\r\n"},
    };
    for (const Case& c : CASES) EXPECT_EQ(run(c.line), c.help) << c.line;
    run("DEL /? > HELP.TXT");
    EXPECT_EQ(dos.read_file("C:\\HELP.TXT"), "Deletes files.\r\n");
}

TEST_F(InternalCommands, OutputRedirection) {
    dos.write_file("C:\\NOTE.TXT", "note\r\n");
    // As in DOS, the blank before ">" belongs to the message.
    run("ECHO first > OUT.TXT");
    EXPECT_EQ(dos.read_file("C:\\OUT.TXT"), "first \r\n");
    run("ECHO second>OUT.TXT");
    EXPECT_EQ(dos.read_file("C:\\OUT.TXT"), "second\r\n");  // > truncates
    run("ECHO third >> out.txt");
    EXPECT_EQ(dos.read_file("C:\\OUT.TXT"), "second\r\nthird \r\n");  // >> appends
    run("ECHO new >> NEW.TXT");
    EXPECT_EQ(dos.read_file("C:\\NEW.TXT"), "new \r\n");

    // PRN always appends to PRN.TXT of the machine folder.
    EXPECT_EQ(run("TYPE NOTE.TXT>PRN"), "");
    EXPECT_EQ(run("TYPE NOTE.TXT > prn"), "");
    std::ifstream printer(dos.machine_dir() + "/PRN.TXT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(printer), {}), "note\r\nnote\r\n");

    EXPECT_EQ(run("TYPE NOTE.TXT > NUL"), "");
    EXPECT_EQ(run("TYPE NOTE.TXT > CON"), "note\r\n");
    EXPECT_EQ(run("TYPE MISSING.TXT > ERR.TXT"), "");  // the command's message goes with it
    EXPECT_EQ(dos.read_file("C:\\ERR.TXT"), "File not found\r\n");

    EXPECT_EQ(run("ECHO x > \\NONE\\OUT.TXT"), "File creation error\r\n");
    EXPECT_EQ(run("ECHO x > Q:OUT.TXT"), "File creation error\r\n");
    EXPECT_EQ(run("ECHO x > A*B"), "File creation error\r\n");
    EXPECT_EQ(run("ECHO x >"), "Syntax error\r\n");
    dos.make_directory("C:\\DIR");
    EXPECT_EQ(run("ECHO x > DIR"), "File creation error\r\n");
}

}  // namespace

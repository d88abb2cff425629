// The lock's lines as the table describes them: the text of each row for the answers, each
// written line recognised as its row's (whole, and begun as the last line of a file cut short,
// also in the form LOCKOFF leaves), the recogniser of LOCKOFF and LOCKON over lines as users
// write them, and the line readers, which all split a file's lines the same way.
#include "start_files/lock_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test/test_machine.h"
#include "start_files/line_io.h"

namespace {

TextSpan span(const std::string& text) {
    return TextSpan(text.data(), static_cast<int>(text.size()));
}

LockLines answers(const char* target_drive, const char* boot_drive, bool own_switches) {
    LockLines lines;
    lines.target_drive.assign(target_drive);
    lines.target_dir.assign("VDX");
    lines.boot_drive.assign(boot_drive);
    lines.with_install = make_install_line(lines, "K2");
    lines.own_switches = own_switches;
    return lines;
}

std::vector<std::string> written(const LockLines& lines, StartRole role, bool shown = false) {
    std::vector<std::string> texts;
    for (const LockLineRow& row : LOCK_LINES) {
        if (row.role != role || !lock_line_written(lines, row)) continue;
        const Text255 text = lock_line_text(lines, row, shown);
        texts.emplace_back(text.data(), static_cast<size_t>(text.size()));
    }
    return texts;
}

TEST(LockLines, EachRowsTextForTheAnswers) {
    const LockLines other_drive = answers("D", "C", true);
    EXPECT_EQ(written(other_drive, StartRole::batch),
              (std::vector<std::string>{"@ECHO OFF", "D:", "CD\\VDX", "VELDRIX", "C:", "CD\\"}));
    EXPECT_EQ(written(other_drive, StartRole::config),
              (std::vector<std::string>{"SWITCHES=/N",
                                        "INSTALL=D:\\VDX\\VELDRIX.EXE /BOOT D:\\VDX "
                                        "VELDRIX_PWKEY=K2"}));
    EXPECT_EQ(
        written(other_drive, StartRole::config, true),
        (std::vector<std::string>{"SWITCHES=/N", "INSTALL=D:\\VDX\\VELDRIX.EXE /BOOT D:\\VDX"}));
    const LockLines same_drive = answers("C", "C", false);
    EXPECT_EQ(written(same_drive, StartRole::batch),
              (std::vector<std::string>{"@ECHO OFF", "CD\\VDX", "VELDRIX", "CD\\"}));
    EXPECT_EQ(written(same_drive, StartRole::config),
              (std::vector<std::string>{"INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX "
                                        "VELDRIX_PWKEY=K2"}));
    LockLines no_install = same_drive;
    no_install.with_install = false;
    no_install.own_switches = true;
    EXPECT_TRUE(written(no_install, StartRole::config).empty());
}

// Every written line is its row's line whole, and each of its beginnings is its row's line begun;
// a switched row's line as LOCKOFF leaves it ("REM " before it) too.
TEST(LockLines, EveryWrittenLineAndEachOfItsBeginningsFitsItsRow) {
    const LockLines lines = answers("D", "C", true);
    for (const LockLineRow& row : LOCK_LINES) {
        const Text255 text = lock_line_text(lines, row);
        std::vector<std::string> forms = {std::string(text.data(), text.size())};
        if (row.switched) forms.push_back("REM " + forms[0]);
        for (const std::string& form : forms) {
            SCOPED_TRACE(form);
            EXPECT_TRUE(head_line_fits(row, span(form), true));
            for (size_t size = 0; size <= form.size(); ++size) {
                EXPECT_TRUE(head_line_fits(row, span(form.substr(0, size)), false))
                    << form.substr(0, size);
            }
        }
        EXPECT_FALSE(head_line_fits(row, "ECHO HELLO", true));
        EXPECT_FALSE(head_line_fits(row, "ECHO HELLO", false));
    }
}

TEST(LockLines, LockoffAndLockonRecogniseTheLinesThatStartTheLock) {
    struct Case {
        StartRole role;
        const char* line;
        LineKind kind;
    } const cases[] = {
        {StartRole::batch, "VELDRIX", LineKind::running},
        {StartRole::batch, "  @veldrix.exe  ", LineKind::running},
        {StartRole::batch, "REM VELDRIX", LineKind::remarked},
        {StartRole::batch, "rem Veldrix", LineKind::remarked},
        {StartRole::batch, "VELDRIXX", LineKind::other},
        {StartRole::batch, "ECHO VELDRIX", LineKind::other},
        {StartRole::batch, "REM", LineKind::other},
        {StartRole::batch, "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX", LineKind::other},
        {StartRole::config, "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX", LineKind::running},
        {StartRole::config, "  ! install = c:\\vdx\\veldrix.exe /boot c:\\vdx", LineKind::running},
        {StartRole::config, "12?INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX", LineKind::running},
        {StartRole::config, "INSTALL=VELDRIX.COM /BOOT C:\\VDX", LineKind::running},
        {StartRole::config, "REM INSTALL=D:\\X\\VELDRIX.EXE /BOOT D:\\X K", LineKind::remarked},
        {StartRole::config, "INSTALL=C:\\VDX\\MYVELDRIX.EXE /BOOT C:\\VDX", LineKind::other},
        {StartRole::config, "DEVICE=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX", LineKind::other},
        {StartRole::config, "INSTALL=C:\\VDX\\VELDRIX.EXE C:\\VDX", LineKind::other},
        {StartRole::config, "VELDRIX", LineKind::other},
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        EXPECT_EQ(start_line_kind(c.role, reinterpret_cast<const uint8_t*>(line.data()),
                                  static_cast<int>(line.size())),
                  c.kind)
            << line;
    }
}

// The INSTALL= line's key word: replaced, not added twice; refused when the tail grows too long.
TEST(LockLines, InstallKeyWordIsReplacedAndKeptWithinTheTail) {
    const std::string line = "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX veldrix_pwkey=OLD";
    const int tail_from = static_cast<int>(line.find(' '));
    Text255 into;
    ASSERT_TRUE(with_install_key(span(line), tail_from, "NEW", into));
    EXPECT_TRUE(into.equals("INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX VELDRIX_PWKEY=NEW"));
    ASSERT_TRUE(with_install_key(span(line), tail_from, "", into));
    EXPECT_TRUE(into.equals("INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX"));
    const std::string long_key(126, 'K');
    EXPECT_FALSE(with_install_key(span(line), tail_from, span(long_key), into));
    EXPECT_TRUE(into.equals("INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX"));  // as it was
}

// Every reader of the module ends a line at CR LF, a lone CR or a lone LF and the file at Ctrl-Z:
// the lines read one by one and the lines skipped are the same lines.
TEST(LineReaders, SplitLinesAlike) {
    testpc::TestMachine pc;
    pc.write_file("C:\\T.SYS",
                  "A\nB\rC\r\n\nD\x1A"
                  "E\r\n");
    const std::vector<std::string> expected = {"A", "B", "C", "", "D"};
    static std::vector<std::string> read;
    static std::vector<int> after_skip;
    read.clear();
    after_skip.clear();
    pc.run([] {
        ByteReader reader;
        Text255 line;
        bool longer = false, ended = false;
        reader.open("C:\\T.SYS");
        while (reader.read_line(line, longer, ended)) read.emplace_back(line.data(), line.size());
        for (int skip = 0; skip <= 5; ++skip) {
            reader.open("C:\\T.SYS");
            reader.skip_lines(skip);
            after_skip.push_back(reader.peek());
        }
        reader.close();
        end_program(0);
    });
    EXPECT_EQ(read, expected);
    EXPECT_EQ(after_skip, (std::vector<int>{'A', 'B', 'C', '\n', 'D', -1}));
}

}  // namespace

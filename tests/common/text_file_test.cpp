// Text files read and written with the DOS rules, and failures that stay within one operation.
#include "common/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test/test_machine.h"

namespace {
using testpc::TestMachine;

std::string as_string(TextSpan text) {
    return std::string(text.data, text.size);
}

// Reads a file with a list of operations: 'L' a line of up to 255, 'l' a line of up to 5,
// 'p' a password line (21), 'N' a number, 'S' skip a line, 'E' whether the end was reached.
std::vector<std::string> read_with(TextFile& file, const char* operations) {
    std::vector<std::string> results;
    for (const char* op = operations; *op != 0; ++op) {
        switch (*op) {
            case 'L': {
                Text255 line("junk");
                file.read_line(line);
                results.push_back(as_string(line));
                break;
            }
            case 'l': {
                BoundedString<5> line("junk");
                file.read_line(line);
                results.push_back(as_string(line));
                break;
            }
            case 'p': {
                PasswordText line("junk");
                file.read_line(line);
                results.push_back(as_string(line));
                break;
            }
            case 'N':
                results.push_back(std::to_string(file.read_number()));
                break;
            case 'S':
                file.skip_line();
                results.push_back("skipped");
                break;
            case 'E':
                results.push_back(file.at_end() ? "end" : "more");
                break;
        }
    }
    return results;
}

TEST(TextFileReading, FollowsTheDosRules) {
    struct Case {
        const char* name;
        std::string content;
        const char* operations;
        std::vector<std::string> expected;
    };
    const std::string long_blanks(300, ' ');
    const Case cases[] = {
        {"CR LF", "one\r\ntwo\r\n", "LLLE", {"one", "two", "", "end"}},
        {"lone CR", "one\rtwo", "LLL", {"one", "two", ""}},
        {"lone LF", "one\ntwo\n", "LLL", {"one", "two", ""}},
        {"empty lines", "a\r\r\n\r\nb", "LLLL", {"a", "", "", "b"}},
        {"Ctrl-Z ends the file", "one\r\n\x1Atwo\r\n", "LLE", {"one", "", "end"}},
        {"Ctrl-Z inside a line",
         "on\x1A"
         "e\r\ntwo",
         "LL",
         {"on", ""}},
        {"line cut, rest skipped", "abcdefgh\r\nxy\r\n", "llE", {"abcde", "xy", "more"}},
        {"password of 21", std::string(30, 'k') + "\r\nnext", "pL", {std::string(21, 'k'), "next"}},
        {"past the end", "", "LNEL", {"", "0", "end", ""}},
        {"0 bytes are kept", std::string("a\0b\r\n", 5), "L", {std::string("a\0b", 3)}},
        {"CR LF across a refill",
         std::string(127, 'x') + "\r\ny",
         "LL",
         {std::string(127, 'x'), "y"}},
        {"long line across refills",
         std::string(300, 'z') + "\r\nw",
         "LL",
         {std::string(255, 'z'), "w"}},
        {"skip a line", "first\r\nsecond", "SL", {"skipped", "second"}},
        {"number after blanks, tabs, lines", " \t\r\n\r\n  2\r\n", "NN", {"2", "0"}},
        {"number then the rest of its line", "2 keys\r\nrest", "NLL", {"2", " keys", "rest"}},
        {"number after control characters",
         "\x01\x02\x1B"
         "5",
         "N",
         {"5"}},
        {"number after many blanks", long_blanks + "7", "N", {"7"}},
        {"32 characters at most", std::string(31, '0') + "12", "NN", {"1", "2"}},
        {"word that is not a number", "two 3", "NN", {"0", "3"}},
        {"digits then letters", "2x 4", "NN", {"0", "4"}},
        {"signs", "-5 +7 - +", "NNNN", {"-5", "7", "0", "0"}},
        {"16-bit range", "32767 -32768 32768 99999999", "NNNN", {"32767", "-32768", "0", "0"}},
        {"number ended by Ctrl-Z",
         "12\x1A"
         "34",
         "NNE",
         {"12", "0", "end"}},
    };
    for (const Case& c : cases) {
        TestMachine pc;
        pc.write_file("C:\\IN.TXT", c.content);
        TextFile file;
        ASSERT_TRUE(file.open_read("IN.TXT")) << c.name;
        EXPECT_EQ(read_with(file, c.operations), c.expected) << c.name;
        EXPECT_TRUE(file.close()) << c.name;
    }
}

TEST(TextFileWriting, WritesLinesWithCrLfAndAppends) {
    TestMachine pc;
    TextFile file;
    ASSERT_TRUE(file.create("OUT.TXT"));
    EXPECT_TRUE(file.write("a"));
    EXPECT_TRUE(file.write_line("b"));
    EXPECT_TRUE(file.write_line());
    EXPECT_TRUE(file.write_line(std::string(300, 'x').c_str()));  // more than one buffer
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(pc.read_file("OUT.TXT"), "ab\r\n\r\n" + std::string(300, 'x') + "\r\n");

    ASSERT_TRUE(file.open_append("out.txt"));
    EXPECT_TRUE(file.write_line("more"));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(pc.read_file("OUT.TXT").substr(306), "\r\nmore\r\n");

    ASSERT_TRUE(file.create("OUT.TXT"));  // emptied
    EXPECT_TRUE(file.close());
    EXPECT_EQ(pc.read_file("OUT.TXT"), "");

    EXPECT_FALSE(file.open_append("NONE.TXT"));
    EXPECT_FALSE(file.write_line("lost"));
    EXPECT_FALSE(pc.file_exists("NONE.TXT"));
}

TEST(TextFileWriting, TheDestructorWritesOutAndCloses) {
    TestMachine pc;
    {
        TextFile file;
        file.create("LOG.TXT");
        file.write_line("kept");
    }
    EXPECT_EQ(pc.read_file("LOG.TXT"), "kept\r\n");
}

TEST(TextFileFailures, AffectOnlyTheOperationThatFailed) {
    TestMachine pc;
    pc.write_file("C:\\BAD.TXT", "bad\r\n");
    pc.write_file("C:\\GOOD.TXT", "7\r\ngood\r\n");
    pc.fail_opens_of("C:\\BAD.TXT");

    TextFile bad;
    EXPECT_FALSE(bad.open_read("BAD.TXT"));
    Text255 line("junk");
    EXPECT_FALSE(bad.read_line(line));
    EXPECT_EQ(as_string(line), "");
    EXPECT_EQ(bad.read_number(), 0);
    EXPECT_FALSE(bad.write_line("x"));
    EXPECT_FALSE(bad.close());
    EXPECT_FALSE(bad.create("BAD.TXT"));

    // Nothing is left pending: the next file reads, and the screen still shows text.
    TextFile good;
    ASSERT_TRUE(good.open_read("GOOD.TXT"));
    EXPECT_EQ(good.read_number(), 7);
    good.skip_line();
    EXPECT_TRUE(good.read_line(line));
    EXPECT_EQ(as_string(line), "good");
    EXPECT_TRUE(good.close());
    put_text("shown");
    EXPECT_EQ(pc.row_text(1).substr(0, 5), "shown");

    // The same object opens another file after its own failure.
    EXPECT_TRUE(bad.open_read("GOOD.TXT"));
    EXPECT_EQ(bad.read_number(), 7);
}

TEST(TextFileFailures, AFullDiskFailsTheCloseButNotTheNextFile) {
    TestMachine pc;
    pc.disk_full_after(4);
    TextFile file;
    ASSERT_TRUE(file.create("A.TXT"));
    EXPECT_TRUE(file.write_line("too long"));  // still buffered
    EXPECT_FALSE(file.close());
    EXPECT_EQ(pc.read_file("A.TXT"), "too ");

    pc.disk_full_after(-1);
    ASSERT_TRUE(file.create("B.TXT"));
    EXPECT_TRUE(file.write_line("fine"));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(pc.read_file("B.TXT"), "fine\r\n");
}

TEST(TextFileReading, ReadingAWriteFileGivesNothingAndWritingAReadFileFails) {
    TestMachine pc;
    pc.write_file("C:\\IN.TXT", "data\r\n");
    TextFile file;
    ASSERT_TRUE(file.open_read("IN.TXT"));
    EXPECT_FALSE(file.write_line("x"));
    ASSERT_TRUE(file.open_append("IN.TXT"));  // opening again closes the first
    Text255 line;
    EXPECT_FALSE(file.read_line(line));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(pc.read_file("IN.TXT"), "data\r\n");
}

}  // namespace

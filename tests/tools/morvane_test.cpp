// MORVANE on the test machine: the log page by page, the status line, the keys.
#include "tools/morvane/morvane.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/tool_fixture.h"

namespace tool_test {
namespace {

const std::string LOG = "C:\\VDX\\VELDRIX.LOG";

std::string numbered_lines(int count) {
    std::string log;
    for (int i = 1; i <= count; ++i) log += "Line " + std::to_string(i) + "\r\n";
    return log;
}

class MorvaneTest : public ToolTest {
  protected:
    // A run that ran out of keys leaves the log open in the program's state; it is closed
    // while this test's machine still exists, not by the state's destructor at the exit of
    // the test program, when no machine is left.
    void TearDown() override { g_morvane.log.close(); }
    testpc::Outcome morvane_run(const std::string& keys) {
        pc.type(keys);
        return pc.run(morvane_main);
    }
    std::string status() const { return row(STATUS_ROW); }
};

TEST_F(MorvaneTest, PagesOfTwentyThreeLinesUnderAStatusLine) {
    pc.write_file(LOG, numbered_lines(50));

    EXPECT_EQ(morvane_run("").kind, testpc::Outcome::out_of_keys);
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(row(r), "Line " + std::to_string(r));
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(status(), " VELDRIX.LOG   Lines 1-23 Of 50   Any Key = Next Page   Esc = Quit");
    EXPECT_EQ(pc.attr_at(1, 1), 0x0F);
    EXPECT_EQ(pc.attr_at(80, 25), 0x30);
    EXPECT_EQ(pc.cursor_start_line(), 32);

    EXPECT_EQ(morvane_run(" ").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(1), "Line 24");
    EXPECT_EQ(row(23), "Line 46");
    EXPECT_EQ(status(), " VELDRIX.LOG   Lines 24-46 Of 50   Any Key = Next Page   Esc = Quit");

    pc.type_extended(0x51);  // PgDn: one key, both its bytes
    EXPECT_EQ(morvane_run("a").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(1), "Line 47");
    EXPECT_EQ(row(4), "Line 50");
    EXPECT_EQ(row(5), "");
    EXPECT_EQ(status(), " VELDRIX.LOG   Lines 47-50 Of 50   End Of Log   Any Key = Quit");

    testpc::Outcome outcome = morvane_run("aaq");
    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), "") << "row " << r;
    EXPECT_EQ(pc.cursor_start_line(), pc.cursor_end_line() - 1);
}

TEST_F(MorvaneTest, EscQuitsAtOnce) {
    pc.write_file(LOG, numbered_lines(100));

    testpc::Outcome outcome = morvane_run(
        "\x1B"
        "more");

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(pc.keys_left(), 4u);
}

TEST_F(MorvaneTest, LinesAsTheTextReadingGivesThem) {
    // Box characters and the arrow 10h show as glyphs, a long line is cut at column 80, a lone
    // CR ends a line, a last line needs no line end, Ctrl-Z ends the log.
    const std::string arrow_line = "Key # 1 Attempted Password \xCD\xCD\xCD\xCD\xCD\x10 ";
    pc.write_file(LOG, std::string(76, '\xC4') + "\r\n" + arrow_line + "\r\n" +
                           std::string(90, 'w') + "\r\rlast\x1A" + "hidden\r\n");

    EXPECT_EQ(morvane_run("").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(1), std::string(76, '\xC4'));
    EXPECT_EQ(row(2), "Key # 1 Attempted Password \xCD\xCD\xCD\xCD\xCD\x10");
    EXPECT_EQ(row(3), std::string(80, 'w'));
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(5), "last");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(status(), " VELDRIX.LOG   Lines 1-5 Of 5   End Of Log   Any Key = Quit");
}

TEST_F(MorvaneTest, EmptyLog) {
    pc.write_file(LOG, "");

    EXPECT_EQ(morvane_run("").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(status(), " VELDRIX.LOG Is Empty   Any Key = Quit");
    EXPECT_EQ(morvane_run("x").exit_code, 0);
}

TEST_F(MorvaneTest, MissingLog) {
    testpc::Outcome outcome = morvane_run("");

    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(row(16), centred("VELDRIX.LOG Not Found In Current Directory!"));
}

}  // namespace
}  // namespace tool_test

// MORVANE on the test machine: the log page by page, the status line with its keys, paging back
// and forth on a long log, reading only what a page needs.
#include "tools/morvane/morvane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tool_fixture.h"

namespace tool_test {
namespace {

const std::string LOG = "C:\\VDX\\VELDRIX.LOG";
const std::string FIRST_KEYS = "   PgDn Next  End Last  Esc Quit";
const std::string KEYS = "   PgDn Next  PgUp Back  Home First  End Last  Esc Quit";
const std::string LAST = " VELDRIX.LOG   End Of Log   PgUp Back  Home First  Any Key = Quit";
const std::string ONLY = " VELDRIX.LOG   End Of Log   Any Key = Quit";  // a log of one page

std::string numbered_lines(int count) {
    std::string log;
    for (int i = 1; i <= count; ++i) log += "Line " + std::to_string(i) + "\r\n";
    return log;
}

// A log of `count` records as the lock writes them at each start: a rule, the key, the date and
// the time, CR LF after each line (243 bytes a record in the lock's own; these are shorter).
std::string records(int count) {
    std::string log;
    for (int i = 1; i <= count; ++i) {
        log += std::string(60, '\xC4') + "\r\n";
        log += "Access By Key # 1 On Monday " + std::to_string(i) + " March 1994.\r\n";
        log += std::string(35, ' ') + "09:05:07 \r\n";
    }
    return log;
}

class MorvaneTest : public ToolTest {
  protected:
    void TearDown() override { close_log(); }
    // A fresh start with these keys; extended keys as their scan codes after a 0.
    testpc::Outcome morvane_paged(const std::vector<uint8_t>& scan_codes,
                                  const std::string& keys = "") {
        for (uint8_t scan : scan_codes) pc.type_extended(scan);
        pc.type(keys);
        return pc.run(morvane_main);
    }
    testpc::Outcome morvane_run(const std::string& keys) { return morvane_paged({}, keys); }
    std::string status() const { return row(STATUS_ROW); }
    std::vector<std::string> page() const {
        std::vector<std::string> rows;
        for (int r = 1; r <= LOG_PAGE_LINES; ++r) rows.push_back(row(r));
        return rows;
    }
    // Every cell of the screen: the log's rows white on black, the status black on cyan.
    void expect_colours() const {
        for (int r = 1; r <= 25; ++r) {
            for (int column = 1; column <= 80; ++column) {
                ASSERT_EQ(pc.attr_at(column, r), r == STATUS_ROW ? 0x30 : 0x0F)
                    << column << ", " << r;
            }
        }
    }
};

TEST_F(MorvaneTest, PagesOfTwentyThreeLinesUnderAStatusLine) {
    pc.write_file(LOG, numbered_lines(50));  // 441 bytes; page 1 ends at 198, page 2 at 405

    EXPECT_EQ(morvane_run("").kind, testpc::Outcome::out_of_keys);
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(row(r), "Line " + std::to_string(r));
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(status(), " VELDRIX.LOG   44 %" + FIRST_KEYS);
    expect_colours();
    EXPECT_EQ(pc.cursor_start_line(), 32);

    EXPECT_EQ(morvane_run(" ").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(1), "Line 24");
    EXPECT_EQ(row(23), "Line 46");
    EXPECT_EQ(status(), " VELDRIX.LOG   91 %" + KEYS);

    EXPECT_EQ(morvane_paged({SCAN_PAGE_DOWN}, "a").kind, testpc::Outcome::out_of_keys);
    EXPECT_EQ(row(1), "Line 47");
    EXPECT_EQ(row(4), "Line 50");
    EXPECT_EQ(row(5), "");
    EXPECT_EQ(status(), LAST);
    expect_colours();

    testpc::Outcome outcome = morvane_run("aaq");
    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), "") << "row " << r;
    EXPECT_EQ(pc.cursor_start_line(), pc.cursor_end_line() - 1);
}

// A long log: End shows its last 23 lines at once, PgUp and Home go back, PgDn on; each page
// whole, row by row, with the status line that says where it is and which keys page.
TEST_F(MorvaneTest, PagingKeysOnALogOfManyRecords) {
    const int count = 5000;  // 15,000 lines
    const std::string log = records(count);
    pc.write_file(LOG, log);
    const std::string rule(60, '\xC4');
    const std::string time = std::string(35, ' ') + "09:05:07";
    auto access = [](int i) {
        return "Access By Key # 1 On Monday " + std::to_string(i) + " March 1994.";
    };
    // Lines i * 3 + 0, 1, 2 of the log are record i + 1's rule, key line and time.
    auto line = [&](int number) {
        const int record = number / 3 + 1;
        return number % 3 == 0 ? rule : number % 3 == 1 ? access(record) : time;
    };
    auto expect_page_from = [&](int first_line) {
        for (int r = 1; r <= 23; ++r) EXPECT_EQ(row(r), line(first_line + r - 1)) << "row " << r;
        EXPECT_EQ(row(24), "");
        expect_colours();
    };

    // End: the last 23 lines, one key from the start.
    EXPECT_EQ(morvane_paged({SCAN_END}).kind, testpc::Outcome::out_of_keys);
    expect_page_from(3 * count - 23);
    EXPECT_EQ(status(), LAST);
    EXPECT_EQ(row(23), time);
    EXPECT_EQ(row(22), access(count));

    // PgUp from there: the 23 lines before.
    EXPECT_EQ(morvane_paged({SCAN_END, SCAN_PAGE_UP}).kind, testpc::Outcome::out_of_keys);
    expect_page_from(3 * count - 46);
    EXPECT_EQ(status(), " VELDRIX.LOG   99 %" + KEYS);

    // PgDn twice, PgUp once: the second page; Home: the first again.
    EXPECT_EQ(morvane_paged({SCAN_PAGE_DOWN, SCAN_PAGE_DOWN, SCAN_PAGE_UP}).kind,
              testpc::Outcome::out_of_keys);
    expect_page_from(23);
    EXPECT_EQ(status(), " VELDRIX.LOG   0 %" + KEYS);
    EXPECT_EQ(morvane_paged({SCAN_PAGE_DOWN, SCAN_HOME}).kind, testpc::Outcome::out_of_keys);
    expect_page_from(0);
    EXPECT_EQ(status(), " VELDRIX.LOG   0 %" + FIRST_KEYS);

    // Half way: End, then PgUp so often that the page ends near the middle of the log.
    std::vector<uint8_t> keys = {SCAN_END};
    for (int i = 0; i < 326; ++i) keys.push_back(SCAN_PAGE_UP);
    EXPECT_EQ(morvane_paged(keys).kind, testpc::Outcome::out_of_keys);
    expect_page_from(3 * count - 23 * 327);
    EXPECT_EQ(status(), " VELDRIX.LOG   49 %" + KEYS);  // 384,001 of 768,893 bytes

    // PgUp on the first page stays there; Esc quits at once.
    testpc::Outcome outcome = morvane_paged({SCAN_PAGE_UP},
                                            "\x1B"
                                            "more");
    EXPECT_EQ(outcome.kind, testpc::Outcome::ended);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(pc.keys_left(), 4u);
}

// Reading back finds the same line starts as reading on, whatever ends the lines (CR LF, a lone
// CR, a lone LF, empty lines, lines longer than a row): PgUp from each page gives the page before.
TEST_F(MorvaneTest, PgUpRetracesEveryPageThatPgDnShowed) {
    std::string log;
    const char* const ends[] = {"\r\n", "\r", "\n", "\r\n\r\n", "\n\r"};
    for (int i = 0; i < 300; ++i) {
        log += "Record " + std::to_string(i) + std::string(i % 7 == 0 ? 120 : i % 5, '.');
        log += ends[i % 5];
    }
    pc.write_file(LOG, log);

    std::vector<std::vector<std::string>> pages;
    std::vector<uint8_t> keys;
    for (;;) {
        ASSERT_EQ(morvane_paged(keys).kind, testpc::Outcome::out_of_keys);
        pages.push_back(page());
        if (status() == LAST) break;
        keys.push_back(SCAN_PAGE_DOWN);
        ASSERT_LT(pages.size(), 100u);
    }
    ASSERT_GT(pages.size(), 10u);
    EXPECT_EQ(pages[0][0], "Record 0" + std::string(120, '.').substr(0, 72));
    for (size_t back = 1; back < pages.size(); ++back) {
        std::vector<uint8_t> retrace = keys;
        retrace.insert(retrace.end(), back, SCAN_PAGE_UP);
        ASSERT_EQ(morvane_paged(retrace).kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(page(), pages[pages.size() - 1 - back]) << back << " pages back";
    }
}

TEST_F(MorvaneTest, LinesAsTheTextReadingGivesThem) {
    // Box characters and the arrow 10h show as glyphs, a long line is cut at column 80, a lone
    // CR ends a line, a last line needs no line end, Ctrl-Z ends the log, also for End.
    const std::string arrow_line = "Key # 1 Attempted Password \xCD\xCD\xCD\xCD\xCD\x10 ";
    pc.write_file(LOG, std::string(76, '\xC4') + "\r\n" + arrow_line + "\r\n" +
                           std::string(90, 'w') + "\r\rlast\x1A" + "hidden\r\n");

    for (const std::vector<uint8_t>& keys : {std::vector<uint8_t>{}, {SCAN_END}}) {
        EXPECT_EQ(morvane_paged(keys).kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(row(1), std::string(76, '\xC4'));
        EXPECT_EQ(row(2), "Key # 1 Attempted Password \xCD\xCD\xCD\xCD\xCD\x10");
        EXPECT_EQ(row(3), std::string(80, 'w'));
        EXPECT_EQ(row(4), "");
        EXPECT_EQ(row(5), "last");
        EXPECT_EQ(row(6), "");
        EXPECT_EQ(status(), ONLY);
    }
}

TEST_F(MorvaneTest, EmptyLog) {
    pc.write_file(LOG, "");

    for (const std::vector<uint8_t>& keys : {std::vector<uint8_t>{}, {SCAN_END}, {SCAN_PAGE_UP}}) {
        EXPECT_EQ(morvane_paged(keys).kind, testpc::Outcome::out_of_keys);
        EXPECT_EQ(status(), " VELDRIX.LOG Is Empty   Any Key = Quit");
        EXPECT_EQ(row(1), "");
    }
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

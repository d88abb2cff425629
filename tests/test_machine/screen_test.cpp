// The test machine's screen: teletype output, clearing, colours and cursor shape.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/test/test_machine.h"

namespace {
using testpc::TestMachine;

class ScreenTest : public ::testing::Test {
  protected:
    TestMachine pc;
};

TEST_F(ScreenTest, TextTakesTheAttributeOfTheColoursInForce) {
    struct Case {
        int fore, back;
        uint8_t attribute;
    };
    const Case cases[] = {{7, 0, 0x07},  {14, 1, 0x1E}, {15, 4, 0x4F}, {27, 0, 0x8B},
                          {31, 7, 0xFF}, {16, 0, 0x80}, {0, 0, 0x00}};
    int column = 1;
    for (const Case& c : cases) {
        set_fore(c.fore);
        set_back(c.back);
        put_text("\x01");  // control bytes are glyphs too
        EXPECT_EQ(pc.char_at(column, 1), 0x01);
        EXPECT_EQ(pc.attr_at(column, 1), c.attribute) << c.fore << "/" << c.back;
        ++column;
    }
}

TEST_F(ScreenTest, PutTextFillsTheWidthWithBlanksBeforeTheText) {
    cursor_to(10, 3);
    put_text("AB", 5);
    EXPECT_EQ(pc.row_text(3).substr(9, 5), "   AB");
    EXPECT_EQ(pc.cursor_column(), 15);
    put_text("LONGER", 3);  // no cut
    EXPECT_EQ(pc.row_text(3).substr(14, 6), "LONGER");
}

TEST_F(ScreenTest, TeletypeWrapsAfterColumn80AndScrollsPastRow25) {
    set_fore(14);
    set_back(1);
    cursor_to(79, 24);
    put_text("abc");
    EXPECT_EQ(pc.char_at(79, 24), 'a');
    EXPECT_EQ(pc.char_at(80, 24), 'b');
    EXPECT_EQ(pc.char_at(1, 25), 'c');
    EXPECT_EQ(pc.cursor_column(), 2);
    EXPECT_EQ(pc.cursor_row(), 25);

    cursor_to(1, 1);
    put_text("top");
    cursor_to(80, 25);
    put_text("z");  // the last cell: the screen moves up one row at once
    EXPECT_EQ(pc.cursor_column(), 1);
    EXPECT_EQ(pc.cursor_row(), 25);
    EXPECT_EQ(pc.char_at(80, 24), 'z');
    EXPECT_EQ(pc.char_at(1, 24), 'c');
    EXPECT_EQ(pc.char_at(1, 1), ' ');  // "top" scrolled away
    EXPECT_EQ(pc.row_text(25), std::string(80, ' '));
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(pc.attr_at(column, 25), 0x1E);
}

TEST_F(ScreenTest, PutLineEndsAtColumnOneOfTheNextRow) {
    cursor_to(5, 2);
    put_line("hi");
    EXPECT_EQ(pc.cursor_column(), 1);
    EXPECT_EQ(pc.cursor_row(), 3);
    cursor_to(1, 25);
    put_text("last");
    set_back(4);
    put_line();
    EXPECT_EQ(pc.cursor_row(), 25);
    EXPECT_EQ(pc.row_text(24).substr(0, 4), "last");
    EXPECT_EQ(pc.attr_at(1, 25), 0x47);
    // A full row wraps by itself; the line end then moves one row further.
    cursor_to(1, 5);
    put_line(std::string(80, 'x').c_str());
    EXPECT_EQ(pc.cursor_row(), 7);
}

TEST_F(ScreenTest, ClearingUsesTheColoursInForce) {
    put_text("junk");
    set_back(1);
    set_fore(15);
    screen_clear();
    EXPECT_EQ(pc.cursor_column(), 1);
    EXPECT_EQ(pc.cursor_row(), 1);
    for (int row : {1, 13, 25}) {
        EXPECT_EQ(pc.row_text(row), std::string(80, ' '));
        EXPECT_EQ(pc.attr_at(80, row), 0x1F);
    }
    put_text("0123456789");
    cursor_to(4, 1);
    set_back(0);
    set_fore(0);
    clear_line_end();
    EXPECT_EQ(pc.row_text(1).substr(0, 5), "012  ");
    EXPECT_EQ(pc.attr_at(3, 1), 0x1F);
    EXPECT_EQ(pc.attr_at(4, 1), 0x00);
    EXPECT_EQ(pc.attr_at(80, 1), 0x00);
    EXPECT_EQ(pc.cursor_column(), 4);
}

TEST_F(ScreenTest, CellsGoStraightIntoScreenMemoryUpToTheLastCell) {
    const uint8_t pairs[] = {'A', 0x1E, 'B', 0x4F, 'C', 0x07};
    put_cells(80, pairs, 2);
    EXPECT_EQ(pc.char_at(1, 2), 'A');
    EXPECT_EQ(pc.attr_at(2, 2), 0x4F);
    put_cells(screen_cells - 1, pairs, 3);  // only one fits
    EXPECT_EQ(pc.char_at(80, 25), 'A');
    EXPECT_EQ(pc.cursor_column(), 1);
    EXPECT_EQ(pc.cursor_row(), 1);
}

TEST_F(ScreenTest, CursorShapeLivesInTheBiosDataArea) {
    EXPECT_EQ(pc.cursor_start_line(), 6);
    EXPECT_EQ(pc.cursor_end_line(), 7);
    cursor_hide();
    EXPECT_EQ(pc.bios_byte(bios_data::cursor_start_line), 32);
    EXPECT_EQ(pc.bios_byte(bios_data::cursor_end_line), 7);
    pc.set_bios_byte(bios_data::cursor_end_line, 13);
    cursor_restore();
    EXPECT_EQ(pc.cursor_start_line(), 12);
}

}  // namespace

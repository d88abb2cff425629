#include "platform/pc/machine/video.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class Video : public testing::Test {
  protected:
    void SetUp() override {
        image_ = std::make_unique<pc::Image>();
        pc::power_on(*image_, pc::ClockSetting());
    }
    uint8_t char_at(int column, int row) {
        return pc::video_memory(*image_)[((row - 1) * 80 + column - 1) * 2];
    }
    uint8_t attr_at(int column, int row) {
        return pc::video_memory(*image_)[((row - 1) * 80 + column - 1) * 2 + 1];
    }
    std::string row_text(int row) {
        std::string text;
        for (int column = 1; column <= 80; ++column)
            text += static_cast<char>(char_at(column, row));
        return text;
    }
    void write(const std::string& bytes, uint8_t attr = 0x1F) {
        for (char byte : bytes) pc::teletype_byte(*image_, static_cast<uint8_t>(byte), attr);
    }
    std::unique_ptr<pc::Image> image_;
};

TEST_F(Video, PowerOnGivesBlankScreenAndBiosState) {
    EXPECT_EQ(row_text(25), std::string(80, ' '));
    EXPECT_EQ(attr_at(80, 25), 0x07);
    uint8_t* bios = pc::bios_data(*image_);
    EXPECT_EQ(bios[pc::bda::cursor_start_line], 6);
    EXPECT_EQ(bios[pc::bda::cursor_end_line], 7);
    EXPECT_EQ(pc::read_word(bios + pc::bda::keyboard_head), 0x1E);
    EXPECT_EQ(pc::read_word(bios + pc::bda::keyboard_tail), 0x1E);
    EXPECT_EQ(image_->host.drives.current_drive, 2);
}

TEST_F(Video, GlyphsWrapAfterColumn80) {
    pc::set_cursor_position(*image_, 78, 0);
    write("abc");
    EXPECT_EQ(char_at(79, 1), 'a');
    EXPECT_EQ(char_at(80, 1), 'b');
    EXPECT_EQ(char_at(1, 2), 'c');
    EXPECT_EQ(attr_at(1, 2), 0x1F);
    EXPECT_EQ(pc::cursor_position(*image_).column, 1);
    EXPECT_EQ(pc::cursor_position(*image_).row, 1);
}

TEST_F(Video, WritingTheLastCellScrollsAtOnce) {
    pc::set_cursor_position(*image_, 0, 1);
    write("second");
    pc::set_cursor_position(*image_, 79, 24);
    write("z", 0x4E);
    EXPECT_EQ(row_text(1).substr(0, 6), "second");  // row 2 moved up
    EXPECT_EQ(char_at(80, 24), 'z');
    EXPECT_EQ(row_text(25), std::string(80, ' '));
    EXPECT_EQ(attr_at(1, 25), 0x4E);  // the new row in the colours of the write
    EXPECT_EQ(pc::cursor_position(*image_).row, 24);
    EXPECT_EQ(pc::cursor_position(*image_).column, 0);
}

TEST_F(Video, ControlCodes) {
    write("ab\rc");  // CR: column 1
    EXPECT_EQ(row_text(1).substr(0, 2), "cb");
    write("\nd");  // LF keeps the column
    EXPECT_EQ(char_at(2, 2), 'd');
    write("\b\bX");  // BS stops at column 1 and erases nothing
    EXPECT_EQ(row_text(2).substr(0, 2), "Xd");
    write("\r\tT");
    EXPECT_EQ(char_at(9, 2), 'T');
    EXPECT_EQ(row_text(2).substr(0, 8), "        ");
    pc::set_cursor_position(*image_, 5, 24);
    write("\n");  // LF on the last row scrolls
    EXPECT_EQ(char_at(9, 1), 'T');
    EXPECT_EQ(pc::cursor_position(*image_).column, 5);
}

TEST_F(Video, FillStopsAtTheLastCell) {
    pc::fill_cells(*image_, 1990, 50, '#', 0x70);
    EXPECT_EQ(char_at(71, 25), '#');
    EXPECT_EQ(char_at(80, 25), '#');
    EXPECT_EQ(char_at(70, 25), ' ');
    EXPECT_EQ(image_->memory[pc::VIDEO_AT + 4000], 0);  // nothing past the screen
}

}  // namespace

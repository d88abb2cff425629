#include "platform/pc/terminal/renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Screen {
    uint8_t cells[80 * 25 * 2];
    Screen() {
        for (int cell = 0; cell < 80 * 25; ++cell) {
            cells[cell * 2] = ' ';
            cells[cell * 2 + 1] = 0x07;
        }
    }
    void set(int column, int row, uint8_t character, uint8_t attr) {
        cells[(row * 80 + column) * 2] = character;
        cells[(row * 80 + column) * 2 + 1] = attr;
    }
};

std::string render(const Screen& screen, pc::TerminalShadow& shadow, int column = 0, int row = 0,
                   bool visible = true, bool truecolor = false) {
    std::string out;
    pc::render_difference(pc::ScreenState{screen.cells, column, row, visible}, shadow, truecolor,
                          out);
    return out;
}

TEST(Renderer, FirstDrawingClearsAndSendsEveryCell) {
    Screen screen;
    screen.set(0, 0, 0x01, 0x1E);  // ☺ yellow on blue
    auto shadow = std::make_unique<pc::TerminalShadow>();
    std::string out = render(screen, *shadow);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
    // Yellow (BIOS 14) is ANSI bright 3, blue (BIOS 1) is ANSI 4.
    EXPECT_NE(out.find("\x1b[0;93;44m\xE2\x98\xBA"), std::string::npos);
    EXPECT_EQ(shadow->valid, 1);
    EXPECT_EQ(shadow->cells[1], 0x1E);
}

TEST(Renderer, LaterDrawingSendsOnlyTheChangedCellsAndCursor) {
    Screen screen;
    auto shadow = std::make_unique<pc::TerminalShadow>();
    render(screen, *shadow);
    EXPECT_EQ(render(screen, *shadow), "");  // nothing changed, nothing sent

    screen.set(10, 4, 0xDB, 0x8C);  // █ blinking light red on black
    screen.set(11, 4, 0x00, 0x8C);  // 00h shows as a blank
    std::string out = render(screen, *shadow, 12, 4);
    EXPECT_EQ(out,
              "\x1b[?25l"
              "\x1b[5;11H\x1b[0;91;40;5m\xE2\x96\x88 "
              "\x1b[?25h");
    // The terminal keeps those colours and the cursor stands right after the drawing: a key
    // echoed there needs no cursor move, no colour change and no hiding of the cursor.
    screen.set(12, 4, 'k', 0x8C);
    EXPECT_EQ(render(screen, *shadow, 13, 4), "k");
}

TEST(Renderer, CursorMovesAndHidesWithoutRedrawing) {
    Screen screen;
    auto shadow = std::make_unique<pc::TerminalShadow>();
    render(screen, *shadow);
    EXPECT_EQ(render(screen, *shadow, 5, 6), "\x1b[7;6H");
    EXPECT_EQ(render(screen, *shadow, 5, 6, false), "\x1b[?25l");
    EXPECT_EQ(render(screen, *shadow, 5, 6, false), "");
    // A hidden cursor need not be hidden again for drawing; shown again where it belongs.
    screen.set(0, 0, 'x', 0x07);
    EXPECT_EQ(render(screen, *shadow, 5, 6, false), "\x1b[1;1Hx");
    EXPECT_EQ(render(screen, *shadow, 5, 6, true), "\x1b[7;6H\x1b[?25h");
}

TEST(Renderer, ColourMapping) {
    struct Case {
        uint8_t attr;
        const char* sgr;
    };
    const Case cases[] = {
        {0x07, "\x1b[0;37;40m"}, {0x0F, "\x1b[0;97;40m"},   {0x04, "\x1b[0;31;40m"},
        {0x01, "\x1b[0;34;40m"}, {0x0B, "\x1b[0;96;40m"},   {0x08, "\x1b[0;90;40m"},
        {0x4E, "\x1b[0;93;41m"}, {0x9F, "\x1b[0;97;44;5m"}, {0x36, "\x1b[0;33;46m"},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::attribute_sgr(c.attr, false), c.sgr) << int(c.attr);
    EXPECT_EQ(pc::attribute_sgr(0x1E, true), "\x1b[0;38;2;255;255;85;48;2;0;0;170m");
}

}  // namespace

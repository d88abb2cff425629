#include "lock/splash_image.h"

#include "common/box_art.h"

namespace {

// The lettering, by image row (counted from 1): VELDRIX in rows 7 to 9, VERSION 2.0 in 11 to 13.
struct ArtRow {
    uint8_t row;
    box_art::Row cells;
};
constexpr ArtRow LETTERING[] = {
    {7, box_art::row("                  ┬   ┬ ┌──── ┬     ┬───┐ ┬───┐ ──┬── └┐  ┌┘")},
    {8, box_art::row("                  └┐ ┌┘ ├──   │     │   │ ├──┬┘   │     ├┤  ")},
    {9, box_art::row("                   └─┘  └──── └──── ┴───┘ ┴  └─ ──┴── ┌┘  └┐")},
    {11, box_art::row("           ┬   ┬ ┌──── ┬───┐ ┌──── ──┬── ┌───┐ ┬┐  ┬  ┌───┐     ┌───┐")},
    {12, box_art::row("           └┐ ┌┘ ├──   ├──┬┘ └───┐   │   │   │ │└┐ │  ┌───┘     │ / │")},
    {13, box_art::row("            └─┘  └──── ┴  └─ ────┘ ──┴── └───┘ ┴ └─┘  └────  o  └───┘")},
};

// Colours by band row: red along the top row of each band, blue along the bottom row; every
// other cell is white on black.
struct ColourRun {
    uint8_t row, first_column, last_column, attribute;
};
constexpr uint8_t RED = 4, WHITE = 15, BLUE = 1;
constexpr ColourRun COLOURS[] = {
    {7, 19, 60, RED}, {9, 19, 60, BLUE}, {11, 12, 59, RED}, {11, 65, 69, RED}, {13, 13, 69, BLUE},
};

}  // namespace

SplashRow splash_row(int row) {
    SplashRow cells;
    for (int column = 1; column <= screen_columns; ++column) {
        cells.pairs[2 * (column - 1)] = ' ';
        cells.pairs[2 * (column - 1) + 1] = WHITE;
    }
    for (const ArtRow& art : LETTERING) {
        if (art.row != row) continue;
        for (int column = 1; column <= art.cells.size; ++column) {
            cells.pairs[2 * (column - 1)] = static_cast<uint8_t>(art.cells.bytes[column - 1]);
        }
    }
    for (const ColourRun& run : COLOURS) {
        if (run.row != row) continue;
        for (int column = run.first_column; column <= run.last_column; ++column) {
            cells.pairs[2 * (column - 1) + 1] = run.attribute;
        }
    }
    return cells;
}

// The first-run splash picture: 25 rows of 80 cells, a character byte and an attribute byte each,
// in the layout of the colour text screen. It is made one row at a time where it is drawn, so
// that the lock does not carry the whole picture (4,000 bytes) in its memory.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

struct SplashRow {
    uint8_t pairs[screen_columns * 2] = {};
};

// Row `row` of the picture, counted from 1.
SplashRow splash_row(int row);

// The first-run splash picture: 25 rows of 80 cells, a character byte and an attribute byte each,
// in the layout of the colour text screen.
#pragma once

#include <stdint.h>

#include "common/platform.h"

struct SplashImage {
    uint8_t pairs[screen_cells * 2] = {};
};

extern const SplashImage SPLASH_IMAGE;

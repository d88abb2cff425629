#include "common/platform.h"
#include "common/sound_effects.h"
#include "lock/splash_image.h"
#include "lock/veldrix.h"

namespace {

// The picture goes into the screen memory from column 2 of row 2, so it stands one column right
// and one row down; what would fall past the last cell of the screen is not written.
constexpr int SPLASH_FIRST_CELL = 81;

}  // namespace

void show_splash() {
    screen_clear();
    put_cells(SPLASH_FIRST_CELL, SPLASH_IMAGE.pairs, screen_cells - SPLASH_FIRST_CELL);
    beep();
    wait_ms(4050);
}

// The answer to a wrong password, and the first run's splash.
#include "common/sound_effects.h"
#include "lock/lock_texts.h"
#include "lock/splash_image.h"
#include "lock/veldrix.h"
#include "platform/platform.h"

namespace {

constexpr int ALARM_REPEATS = 9;

// The picture goes into the screen memory from column 2 of row 2, so it stands one column right
// and one row down; what would fall past the last cell of the screen is not written.
constexpr int SPLASH_FIRST_CELL = 81;
constexpr uint32_t SPLASH_WAIT_MS = 4050;

}  // namespace

// The banner that spells ILLEGAL ATTEMPT, blinking light cyan in rows 9 to 14; the cursor is
// left on the blanked row 16.
void show_alarm_banner() {
    screen_clear();
    set_back(colour::black);
    cursor_to(1, 9);
    set_fore(colour::light_cyan + colour::blink);
    for (const box_art::Row& line : lock_text::ALARM_BANNER) put_line(line);
    put_line();
    set_fore(colour::black);
    clear_line_end();
}

// 17 795 ms by its nominal waits; nothing reads the keyboard meanwhile.
void sound_alarm() {
    wait_ms(200);
    for (int i = 0; i < ALARM_REPEATS; ++i) chime();
    wait_ms(50);
    for (int i = 0; i < ALARM_REPEATS; ++i) sweep_up();
    wait_ms(50);
    for (int i = 0; i < ALARM_REPEATS; ++i) sweep_down();
    siren();
}

// A wrong password: the record first, then the banner and the alarm, then a fresh entry under
// the title. Keys typed during the alarm wait in the buffer and start the next entry.
void intrusion_response() {
    screen_clear();
    log_attempt();
    show_alarm_banner();
    sound_alarm();
    screen_clear();
    show_lock_banner();
    read_password();
}

void show_splash() {
    screen_clear();
    for (int row = 1, first = SPLASH_FIRST_CELL; first < screen_cells;
         ++row, first += screen_columns) {
        const int count =
            screen_cells - first < screen_columns ? screen_cells - first : screen_columns;
        put_cells(first, splash_row(row).pairs, count);
    }
    beep();
    wait_ms(SPLASH_WAIT_MS);
}

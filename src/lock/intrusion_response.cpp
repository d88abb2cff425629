#include "common/platform.h"
#include "common/sound_effects.h"
#include "common/types.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"

namespace {

constexpr int ALARM_REPEATS = 9;

}  // namespace

// A wrong password: the record first, then the blinking banner and the alarm (17 795 ms by its
// nominal waits), then a fresh entry under the title. Keys typed meanwhile wait in the buffer.
void intrusion_response() {
    screen_clear();
    log_attempt();
    screen_clear();
    set_back(colour::black);
    cursor_to(1, 9);
    set_fore(colour::light_cyan + colour::blink);
    for (const box_art::Row& line : text::ALARM_BANNER) put_line(line);
    put_line();
    set_fore(colour::black);
    clear_line_end();
    wait_ms(200);
    for (int i = 0; i < ALARM_REPEATS; ++i) chime();
    wait_ms(50);
    for (int i = 0; i < ALARM_REPEATS; ++i) sweep_up();
    wait_ms(50);
    for (int i = 0; i < ALARM_REPEATS; ++i) sweep_down();
    siren();
    screen_clear();
    show_lock_banner();
    read_password();
}

#include "common/platform.h"
#include "common/sound_effects.h"
#include "common/types.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"

namespace {

constexpr int ALARM_REPEATS = 9;

}  // namespace

// The banner that spells ILLEGAL ATTEMPT, blinking light cyan in rows 9 to 14; the cursor is
// left on the blanked row 16.
void show_alarm_banner() {
    screen_clear();
    set_back(colour::black);
    cursor_to(1, 9);
    set_fore(colour::light_cyan + colour::blink);
    for (const box_art::Row& line : text::ALARM_BANNER) put_line(line);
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

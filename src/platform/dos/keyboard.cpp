// The keyboard of the DOS backend: keys through INT 16h, the echoed line input on top of them.
#include "common/line_editor.h"
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"
#include "platform/platform.h"

using dos::g_backend;

namespace {

constexpr uint16_t KEYBOARD_DATA_PORT = 0x60;

// The make code of a key that changes no character by itself (Ctrl, the Shifts, Alt, the locks).
bool shift_key(uint8_t make_code) {
    return make_code == 0x1D || make_code == 0x2A || make_code == 0x36 || make_code == 0x38 ||
           make_code == 0x3A || make_code == 0x45 || make_code == 0x46;
}

}  // namespace

// A keyboard driver may put another key's scan code with a character (KEYB GR gives the German
// Z key, at the place of the US Y, the Z key's code, so that Alt+Z means Z in every program). The
// keyboard's own code stays in the controller's data port until its next byte: when the word
// read came from the BIOS buffer, none waits behind it and the port holds the make code of a key
// that types, that is the key of this word, read at once. The shift flags too are read at once,
// while the keys that made the character are most likely still held.
KeyPress read_key_press() {
    dos::check_break();
    const uint16_t segment = dos::BIOS_DATA_SEGMENT;
    if (g_backend.pending_scan_code >= 0) {
        const uint8_t scan_code = static_cast<uint8_t>(g_backend.pending_scan_code);
        g_backend.pending_scan_code = -1;
        return {0, scan_code, dos::far_read8(segment, bios_data::keyboard_flags)};
    }
    const uint16_t head_before = dos::far_read16(segment, bios_data::keyboard_head);
    dos::Registers r;
    r.ax = 0x0000;
    dos::interrupt<0x16>(r);
    const uint8_t flags = dos::far_read8(segment, bios_data::keyboard_flags);
    const uint8_t make_code = dos::port_in(KEYBOARD_DATA_PORT);
    const uint16_t head = dos::far_read16(segment, bios_data::keyboard_head);
    if (r.ax == 0) return {3, 0, flags};  // the BIOS puts 0000h in the buffer after Ctrl-Break
    uint8_t scan_code = r.ah();
    if (r.al() != 0 && make_code < 0x80 && !shift_key(make_code) && head != head_before &&
        head == dos::far_read16(segment, bios_data::keyboard_tail)) {
        scan_code = make_code;
    }
    return {r.al(), scan_code, flags};
}

uint8_t read_key() {
    if (g_backend.pending_scan_code >= 0) {
        dos::check_break();
        const uint8_t scan_code = static_cast<uint8_t>(g_backend.pending_scan_code);
        g_backend.pending_scan_code = -1;
        return scan_code;
    }
    const KeyPress press = read_key_press();
    if (press.character == 0) g_backend.pending_scan_code = press.scan_code;
    return press.character;
}

void keyboard_buffer_wipe() {
    const uint16_t segment = dos::BIOS_DATA_SEGMENT;
    dos::interrupts_off();
    const KeyboardRing ring =
        keyboard_ring(dos::far_read16(segment, bios_data::keyboard_buffer_start),
                      dos::far_read16(segment, bios_data::keyboard_buffer_end));
    dos::far_write16(segment, bios_data::keyboard_head,
                     dos::far_read16(segment, bios_data::keyboard_tail));
    for (uint16_t at = ring.first; at < ring.limit; at = static_cast<uint16_t>(at + 2)) {
        dos::far_write16(segment, at, 0);
    }
    dos::interrupts_on();
}

namespace {

void show_glyph(uint8_t glyph) {
    dos::teletype_glyph(glyph);
}

void rub_out_glyph() {
    dos::teletype_byte('\b');
    dos::teletype_glyph(' ');
    dos::teletype_byte('\b');
}

void end_edited_line() {
    dos::teletype_byte('\r');
    dos::teletype_byte('\n');
}

constexpr LineEcho SCREEN_ECHO = {show_glyph, rub_out_glyph, end_edited_line};

}  // namespace

Text255 read_line(int capacity) {
    return edit_line_cut(SCREEN_ECHO, capacity);
}

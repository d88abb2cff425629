// The keyboard of the DOS backend: keys through INT 16h, the echoed line input on top of them.
#include "common/line_editor.h"
#include "common/platform.h"
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"

using dos::g_backend;

// The shift flags are read at once after the key, while the keys that made it are most likely
// still held.
KeyPress read_key_press() {
    dos::check_break();
    const uint16_t segment = dos::BIOS_DATA_SEGMENT;
    if (g_backend.pending_scan_code >= 0) {
        const uint8_t scan_code = static_cast<uint8_t>(g_backend.pending_scan_code);
        g_backend.pending_scan_code = -1;
        return {0, scan_code, dos::far_read8(segment, bios_data::keyboard_flags)};
    }
    dos::Registers r;
    r.ax = 0x0000;
    dos::interrupt<0x16>(r);
    const uint8_t flags = dos::far_read8(segment, bios_data::keyboard_flags);
    if (r.ax == 0) return {3, 0, flags};  // the BIOS puts 0000h in the buffer after Ctrl-Break
    return {r.al(), r.ah(), flags};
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

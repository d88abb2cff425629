// The keyboard: bytes from the host's standard input, decoded to keys and kept in the BIOS
// keyboard buffer of the shared image. A program reads from the input only as far as the keys it
// takes, so the next program, or a child, gets the keys typed for it. On a terminal, keys typed
// while a program is busy are taken into the buffer at its waits and screen output, as the BIOS
// would; on a pipe they stay in the pipe until a program asks for a key.
#include <poll.h>
#include <unistd.h>

#include "common/line_editor.h"
#include "platform/pc/backend/dos_services.h"
#include "platform/pc/machine/machine.h"
#include "platform/pc/machine/video.h"
#include "platform/pc/terminal/key_decoder.h"
#include "platform/platform.h"

namespace pc {

namespace {

// How long a terminal may take to send the rest of an escape sequence.
constexpr int ESCAPE_WAIT_MS = 10;

bool keyboard_buffer_push(uint16_t word) {
    uint8_t* bios = bios_data(*machine().image);
    uint16_t tail = read_word(bios + bda::keyboard_tail);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= bda::keyboard_limit) next = bda::keyboard_first;
    if (next == read_word(bios + bda::keyboard_head)) return false;  // full: the key is lost
    write_word(bios + tail, word);
    write_word(bios + bda::keyboard_tail, next);
    return true;
}

bool keyboard_buffer_full() {
    const uint8_t* bios = bios_data(*machine().image);
    uint16_t next = static_cast<uint16_t>(read_word(bios + bda::keyboard_tail) + 2);
    if (next >= bda::keyboard_limit) next = bda::keyboard_first;
    return next == read_word(bios + bda::keyboard_head);
}

// The BIOS keyboard break: the buffer is emptied, the break flag set, interrupt 1Bh raised, and a
// key word of 0 stored.
void keyboard_break() {
    Image& image = *machine().image;
    uint8_t* bios = bios_data(image);
    write_word(bios + bda::keyboard_head, bda::keyboard_first);
    write_word(bios + bda::keyboard_tail, bda::keyboard_first);
    bios[bda::break_flag] |= break_pressed;
    FarAddress handler = vector_get(vector_number::keyboard_break);
    for (ProgramSlot& slot : image.host.programs) {
        if (slot.host_pid == 0 || slot.segment != handler.segment) continue;
        if (handler.offset == GUARD_BREAK_OFFSET) {
            bios[bda::break_flag] &= break_clear_mask;  // the guard's handler
        } else if (handler.offset == RUNTIME_BREAK_OFFSET) {
            slot.break_pending = 1;  // the run-time's handler: that program ends at its next I/O
        }
    }
    keyboard_buffer_push(key_word::ctrl_break);
}

// Decides the undecoded bytes at the front; true when they gave a key (or the break).
bool take_decoded(bool at_end) {
    HostArea& host = machine().image->host;
    KeyDecode decoded = decode_key(host.pending_input, host.pending_count, at_end);
    if (decoded.kind == KeyDecode::need_more) return false;
    if (decoded.consumed == 0) decoded.consumed = 1;
    for (int at = decoded.consumed; at < host.pending_count; ++at) {
        host.pending_input[at - decoded.consumed] = host.pending_input[at];
    }
    host.pending_count = static_cast<uint8_t>(host.pending_count - decoded.consumed);
    if (decoded.kind == KeyDecode::key) keyboard_buffer_push(decoded.word);
    if (decoded.kind == KeyDecode::ctrl_break) keyboard_break();
    return decoded.kind == KeyDecode::key || decoded.kind == KeyDecode::ctrl_break;
}

bool input_ready(int wait_ms) {
    struct pollfd input {
        0, POLLIN, 0
    };
    return poll(&input, 1, wait_ms) > 0;
}

}  // namespace

bool keyboard_buffer_pop(uint16_t& word) {
    uint8_t* bios = bios_data(*machine().image);
    uint16_t head = read_word(bios + bda::keyboard_head);
    if (head == read_word(bios + bda::keyboard_tail)) return false;
    word = read_word(bios + head);
    head = static_cast<uint16_t>(head + 2);
    if (head >= bda::keyboard_limit) head = bda::keyboard_first;
    write_word(bios + bda::keyboard_head, head);
    return true;
}

InputResult pump_input(bool block) {
    HostArea& host = machine().image->host;
    bool terminal = host.stdin_is_terminal;
    if (!block && !terminal) return InputResult::nothing;
    for (;;) {
        // Keys typed ahead stay in the input while the buffer is full.
        if (!block && keyboard_buffer_full()) return InputResult::nothing;
        if (host.pending_count > 0 && take_decoded(false)) return InputResult::key;
        if (host.pending_count == 0 && !block && !input_ready(0)) return InputResult::nothing;
        if (terminal && host.pending_count > 0 && !input_ready(ESCAPE_WAIT_MS)) {
            // A lone ESC (or a cut sequence): the terminal stayed quiet, decide it as it stands.
            if (take_decoded(true)) return InputResult::key;
            continue;
        }
        if (!block && !input_ready(0)) return InputResult::nothing;
        // Waiting for a key on a terminal: a change of the window's size redraws the screen.
        while (block && terminal && !input_ready(100)) {
            if (!machine().image->host.shadow.valid) render_screen(true);
        }
        uint8_t byte = 0;
        ssize_t count = read(0, &byte, 1);
        if (count <= 0) {
            while (host.pending_count > 0) {
                if (take_decoded(true)) return InputResult::key;
            }
            return InputResult::end_of_input;
        }
        if (host.pending_count >= sizeof host.pending_input) {
            take_decoded(true);  // cannot happen with the decoder's limits; keeps the room
        }
        host.pending_input[host.pending_count++] = byte;
    }
}

}  // namespace pc

// ---- The keyboard functions of the platform ---------------------------------------------------

// The terminal sends characters, not keys: the key decoder gives each the scan code of its US
// key, and the shift flags stay as the BIOS data area holds them (none held).
KeyPress read_key_press() {
    pc::Machine& machine = pc::machine();
    pc::check_break();
    const uint8_t* bios = pc::bios_data(*machine.image);
    if (machine.pending_scan_code >= 0) {
        const uint8_t scan_code = static_cast<uint8_t>(machine.pending_scan_code);
        machine.pending_scan_code = -1;
        return {0, scan_code, bios[pc::bda::keyboard_flags]};
    }
    uint16_t word = 0;
    while (!pc::keyboard_buffer_pop(word)) {
        pc::render_screen(true);
        if (pc::pump_input(true) == pc::InputResult::end_of_input) {
            pc::halt_machine(pc::EndReason::end_of_input);
        }
        pc::check_break();
    }
    const uint8_t flags = bios[pc::bda::keyboard_flags];
    if (word == pc::key_word::ctrl_break) return {3, 0, flags};
    return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), flags};
}

uint8_t read_key() {
    pc::Machine& machine = pc::machine();
    if (machine.pending_scan_code >= 0) {
        pc::check_break();
        const uint8_t scan_code = static_cast<uint8_t>(machine.pending_scan_code);
        machine.pending_scan_code = -1;
        return scan_code;
    }
    const KeyPress press = read_key_press();
    if (press.character == 0) machine.pending_scan_code = press.scan_code;
    return press.character;
}

// The PC runs one program at a time and the terminal's keys enter the buffer only inside that
// program's own calls, so nothing comes in between here. The input bytes already decoded (left
// behind the undecoded ones) go too: they are the keys' bytes as typed.
void keyboard_buffer_wipe() {
    pc::Image& image = *pc::machine().image;
    uint8_t* bios = pc::bios_data(image);
    const KeyboardRing ring = keyboard_ring(pc::read_word(bios + pc::bda::keyboard_buffer_start),
                                            pc::read_word(bios + pc::bda::keyboard_buffer_end));
    pc::write_word(bios + pc::bda::keyboard_head, pc::read_word(bios + pc::bda::keyboard_tail));
    for (uint16_t at = ring.first; at < ring.limit; ++at) bios[at] = 0;
    pc::HostArea& host = image.host;
    for (size_t at = host.pending_count; at < sizeof host.pending_input; ++at) {
        host.pending_input[at] = 0;
    }
}

namespace pc {
namespace {

// Takes the last echoed glyph off the screen: back one cell (to column 80 of the row above when
// the echo had wrapped), a blank, and back again.
void rub_out(Image& image, uint8_t attr) {
    CursorPosition at = cursor_position(image);
    if (at.column == 0 && at.row == 0) return;
    int column = at.column > 0 ? at.column - 1 : screen_columns - 1;
    int row = at.column > 0 ? at.row : at.row - 1;
    fill_cells(image, row * screen_columns + column, 1, ' ', attr);
    set_cursor_position(image, column, row);
}

void show_glyph(uint8_t glyph) {
    Machine& machine = pc::machine();
    teletype_glyph(*machine.image, glyph, machine.attr);
    render_screen(false);
}

void rub_out_glyph() {
    Machine& machine = pc::machine();
    rub_out(*machine.image, machine.attr);
    render_screen(false);
}

void end_edited_line() {
    Machine& machine = pc::machine();
    teletype_byte(*machine.image, '\r', machine.attr);
    teletype_byte(*machine.image, '\n', machine.attr);
    render_screen(true);
}

constexpr LineEcho SCREEN_ECHO = {show_glyph, rub_out_glyph, end_edited_line};

}  // namespace

std::string read_dos_line(int capacity, bool& broken) {
    HeldLine line = edit_line(SCREEN_ECHO, true, broken);
    line.truncate(capacity < 1 ? 1 : capacity);
    return std::string(line.data(), static_cast<size_t>(line.size()));
}

}  // namespace pc

Text255 read_line(int capacity) {
    return edit_line_cut(pc::SCREEN_ECHO, capacity);
}

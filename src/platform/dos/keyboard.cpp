// The keyboard of the DOS backend: keys through INT 16h, the echoed line input on top of them.
#include "common/platform.h"
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"

using dos::backend;

uint8_t read_key() {
    dos::check_break();
    if (backend.pending_scan_code >= 0) {
        uint8_t scan_code = static_cast<uint8_t>(backend.pending_scan_code);
        backend.pending_scan_code = -1;
        return scan_code;
    }
    dos::Registers r;
    r.ax = 0x0000;
    dos::interrupt<0x16>(r);
    if (r.ax == 0) return 3;  // the BIOS puts 0000h in the buffer after Ctrl-Break
    uint8_t character = r.al();
    if (character == 0) backend.pending_scan_code = r.ah();
    return character;
}

Text255 read_line(int capacity) {
    // The previous line, for Ctrl-D and Ctrl-F, as DOS keeps it for the program.
    static BoundedString<126> previous;
    constexpr int most_held = 126;
    BoundedString<126> line;
    auto drop_one = [&]() {
        if (line.empty()) return;
        line.truncate(line.size() - 1);
        dos::teletype_byte('\b');
        dos::teletype_glyph(' ');
        dos::teletype_byte('\b');
    };
    for (;;) {
        uint8_t key = read_key();
        if (key == 0) {
            read_key();  // an extended key: ignored
            continue;
        }
        if (key == '\r') break;
        if (key == 8 || key == 19) {  // Backspace, Ctrl-S
            drop_one();
        } else if (key == 27 || key == 1) {  // Esc, Ctrl-A
            while (!line.empty()) drop_one();
        } else if (key == 4 || key == 6) {  // Ctrl-D: one, Ctrl-F: all of the rest of the last line
            while (line.size() < previous.size() && line.size() < most_held) {
                uint8_t byte = previous[line.size()];
                line.push_back(static_cast<char>(byte));
                dos::teletype_glyph(byte);
                if (key == 4) break;
            }
        } else if (key >= 32 && line.size() < most_held) {
            line.push_back(static_cast<char>(key));
            dos::teletype_glyph(key);
        }
    }
    previous = line;
    dos::teletype_byte('\r');
    dos::teletype_byte('\n');
    if (capacity < 1) capacity = 1;
    Text255 result(line.span());
    result.truncate(capacity);
    return result;
}

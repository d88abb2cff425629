#include "common/line_editor.h"

#include "platform/platform.h"

namespace {

// The previous line, for Ctrl-D and Ctrl-F, as DOS keeps it for the program.
HeldLine previous;

}  // namespace

HeldLine edit_line(const LineEcho& echo, bool stop_on_break, bool& broken) {
    HeldLine line;
    broken = false;
    auto add = [&](uint8_t byte) {
        line.push_back(static_cast<char>(byte));
        echo.show(byte);
    };
    auto drop_one = [&]() {
        if (line.empty()) return;
        line.truncate(line.size() - 1);
        echo.rub_out();
    };
    for (;;) {
        const uint8_t key = read_key();
        if (key == 0) {
            read_key();  // the scan code of an extended key: ignored
            continue;
        }
        if (key == key::enter) break;
        if (key == key::ctrl_c && stop_on_break) {
            echo.show('^');
            echo.show('C');
            broken = true;
            break;
        }
        if (key == key::backspace || key == key::ctrl_s) {
            drop_one();
        } else if (key == key::escape || key == key::ctrl_a) {
            while (!line.empty()) drop_one();
        } else if (key == key::ctrl_d || key == key::ctrl_f) {
            while (line.size() < previous.size() && !line.full()) {
                add(previous[line.size()]);
                if (key == key::ctrl_d) break;
            }
        } else if (key >= 32 && !line.full()) {
            add(key);
        }
    }
    echo.end_line();
    if (broken) return HeldLine();
    previous = line;
    return line;
}

Text255 edit_line_cut(const LineEcho& echo, int capacity) {
    bool broken = false;
    Text255 result(edit_line(echo, false, broken).span());
    result.truncate(capacity < 1 ? 1 : capacity);
    return result;
}

void forget_previous_line() {
    previous.clear();
}

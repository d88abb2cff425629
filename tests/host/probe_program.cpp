// PROBE.EXE: a small program of the simulated PC for the tests, driven by its command tail.
// Words of the tail, one after the other ("_" in a text stands for a blank, "~" in a child's
// tail for a blank of that tail):
//   t:TEXT put_text   l:TEXT put_line   n console_write CR LF   c:TEXT console_write
//   f:N set_fore   b:N set_back   g:COL,ROW cursor_to   h cursor_hide
//   k read_key, shows the code   L read_line(40), shows [line]   G arms a break guard
//   K keyboard_buffer_wipe
//   w:MS wait_ms   s:HZ speaker_on   o speaker_off   S vectors_swap
//   x:PROG|TAIL run_command, shows =code   cd:DIR change directory   d shows the directory
//   T shows date and time   E:NAME shows the variable   e:N end_program   r warm_reboot
//   F:NAME shows <contents> or <none>   W:NAME=TEXT creates   A:NAME=TEXT appends
//   D:NAME deletes   R:OLD=NEW renames   (each file verb shows its letter, with ! on failure)
//   y:OFFSET=VALUE writes a byte of the BIOS data area (decimal)   Y:OFFSET shows one as (value)
//   a shows the whole command tail as [tail]   v shows the boot drive and DOS version as {3,622}
#include <cstdlib>
#include <string>

#include "platform/pc/backend/dos_services.h"
#include "platform/pc/backend/host_program.h"
#include "platform/platform.h"

namespace {

TextSpan span(const std::string& text) {
    return TextSpan(text.data(), static_cast<int>(text.size()));
}

std::string with_blanks(std::string text, char stand_in) {
    for (char& byte : text) {
        if (byte == stand_in) byte = ' ';
    }
    return text;
}

void show(const std::string& text) {
    put_text(span(text));
}

void two(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

void act(const std::string& word) {
    std::string::size_type colon = word.find(':');
    std::string verb = word.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : word.substr(colon + 1);
    if (verb == "t") {
        show(with_blanks(value, '_'));
    } else if (verb == "l") {
        put_line(span(with_blanks(value, '_')));
    } else if (verb == "n") {
        pc::console_write("\r\n");
    } else if (verb == "c") {
        pc::console_write(with_blanks(value, '_'));
    } else if (verb == "f") {
        set_fore(std::atoi(value.c_str()));
    } else if (verb == "b") {
        set_back(std::atoi(value.c_str()));
    } else if (verb == "g") {
        cursor_to(std::atoi(value.c_str()), std::atoi(value.substr(value.find(',') + 1).c_str()));
    } else if (verb == "h") {
        cursor_hide();
    } else if (verb == "k") {
        show(std::to_string(read_key()) + " ");
    } else if (verb == "K") {
        keyboard_buffer_wipe();
    } else if (verb == "L") {
        Text255 line = read_line(40);
        show("[" + std::string(line.data(), static_cast<size_t>(line.size())) + "]");
    } else if (verb == "G") {
        vector_set(0x1B, break_handler_address());
    } else if (verb == "w") {
        wait_ms(static_cast<uint32_t>(std::atol(value.c_str())));
    } else if (verb == "s") {
        speaker_on(static_cast<uint16_t>(std::atoi(value.c_str())));
    } else if (verb == "o") {
        speaker_off();
    } else if (verb == "S") {
        vectors_swap();
    } else if (verb == "x") {
        std::string::size_type bar = value.find('|');
        std::string program = value.substr(0, bar);
        std::string tail = bar == std::string::npos ? "" : with_blanks(value.substr(bar + 1), '~');
        show("=" + std::to_string(run_command(span(program), span(tail))) + " ");
    } else if (verb == "cd") {
        pc::file_system().change_directory(value);
    } else if (verb == "d") {
        dosfs::FileSystem& files = pc::file_system();
        show(std::string(1, static_cast<char>('A' + files.current_drive())) + ":" +
             files.current_directory(files.current_drive()));
    } else if (verb == "T") {
        Date date = date_today();
        TimeOfDay time = time_now();
        std::string out = std::to_string(date.year) + "-";
        two(out, date.month);
        out += "-";
        two(out, date.day);
        out += " ";
        two(out, time.hour);
        out += ":";
        two(out, time.minute);
        out += ":";
        two(out, time.second);
        out += ".";
        two(out, time.hundredths);
        out += " " + std::to_string(date.weekday);
        show(out);
    } else if (verb == "E") {
        Text255 found = env_lookup(span(value));
        show("<" + std::string(found.data(), static_cast<size_t>(found.size())) + ">");
    } else if (verb == "F") {
        int handle = file_open(span(value), FileMode::read);
        if (handle == no_file) {
            show("<none>");
            return;
        }
        char bytes[200];
        int32_t count = file_read(handle, bytes, sizeof bytes);
        file_close(handle);
        show("<" + std::string(bytes, static_cast<size_t>(count > 0 ? count : 0)) + ">");
    } else if (verb == "W" || verb == "A") {
        std::string name = value.substr(0, value.find('='));
        std::string text = with_blanks(value.substr(value.find('=') + 1), '_');
        int handle = file_open(span(name), verb == "W" ? FileMode::create : FileMode::append);
        bool written = handle != no_file &&
                       file_write(handle, text.data(), static_cast<int32_t>(text.size())) ==
                           static_cast<int32_t>(text.size());
        written = file_close(handle) && written;
        show(verb + (written ? "" : "!"));
    } else if (verb == "D") {
        show(std::string("D") + (file_delete(span(value)) ? "" : "!"));
    } else if (verb == "R") {
        std::string old_name = value.substr(0, value.find('='));
        std::string new_name = value.substr(value.find('=') + 1);
        show(std::string("R") + (file_rename(span(old_name), span(new_name)) ? "" : "!"));
    } else if (verb == "y") {
        bios_data_write(static_cast<uint16_t>(std::atoi(value.c_str())),
                        static_cast<uint8_t>(std::atoi(value.substr(value.find('=') + 1).c_str())));
    } else if (verb == "Y") {
        show("(" + std::to_string(bios_data_read(static_cast<uint16_t>(std::atoi(value.c_str())))) +
             ")");
    } else if (verb == "a") {
        Text255 tail = command_tail();
        show("[" + std::string(tail.data(), static_cast<size_t>(tail.size())) + "]");
    } else if (verb == "v") {
        show("{" + std::to_string(dos_boot_drive()) + "," + std::to_string(dos_version()) + "}");
    } else if (verb == "e") {
        end_program(std::atoi(value.c_str()));
    } else if (verb == "r") {
        warm_reboot();
    }
}

void probe() {
    Text255 tail = command_tail();
    std::string words(tail.data(), static_cast<size_t>(tail.size()));
    std::string::size_type at = 0;
    while (at < words.size()) {
        std::string::size_type end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        if (end > at) act(words.substr(at, end - at));
        at = end + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return host_program_main(argc, argv, probe);
}

#include "platform/pc/terminal/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace pc {

namespace {

struct termios saved_mode;
bool input_raw = false;
bool screen_taken = false;
Image* shown_image = nullptr;

void send(const char* text) {
    size_t length = 0;
    while (text[length]) ++length;
    ssize_t written = write(1, text, length);
    (void)written;
}

void on_signal(int number) {
    terminal_leave();
    signal(number, SIG_DFL);
    raise(number);
}

void on_resize(int) {
    if (shown_image) shown_image->host.shadow.valid = 0;  // drawn afresh at the next output
}

}  // namespace

bool terminal_large_enough(int& columns, int& rows) {
    struct winsize size {};
    if (!isatty(1) || ioctl(1, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return true;
    columns = size.ws_col;
    rows = size.ws_row;
    return columns >= 80 && rows >= 25;
}

void terminal_enter(Image& image) {
    image.host.shadow.active = 0;
    if (!isatty(1)) return;
    if (isatty(0) && tcgetattr(0, &saved_mode) == 0) {
        struct termios raw = saved_mode;
        // Every key as its bytes: no echo, no line editing, no signals from Ctrl-C or Ctrl-\,
        // no CR to LF on input.
        raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(0, TCSAFLUSH, &raw) == 0) input_raw = true;
    }
    send("\x1b[?1049h\x1b[?7l\x1b[2J");  // alternate screen, no autowrap
    screen_taken = true;
    shown_image = &image;
    image.host.shadow.valid = 0;
    image.host.shadow.active = 1;
    std::atexit(terminal_leave);
    for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) signal(number, on_signal);
    signal(SIGWINCH, on_resize);
}

void terminal_leave() {
    if (shown_image) shown_image->host.shadow.active = 0;
    shown_image = nullptr;
    if (screen_taken) {
        send("\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l");
        screen_taken = false;
    }
    if (input_raw) {
        tcsetattr(0, TCSAFLUSH, &saved_mode);
        input_raw = false;
    }
}

}  // namespace pc

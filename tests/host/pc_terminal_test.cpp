// The launcher on a real terminal (a pseudo-terminal): it takes the window over, reads keys raw,
// draws the PC's screen with colours, and gives the terminal back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/support/pc_fixture.h"

namespace {

struct TerminalRun {
    int exit_code = -1;
    std::string shown;             // everything the launcher sent to the terminal
    size_t shown_before_keys = 0;  // how much of it came before the keys were typed
};

struct WindowSize {
    int columns, rows;
};

// Runs the launcher on a pseudo-terminal of the given size, types `keys` once it has taken the
// terminal over (after giving the window each of `resizes` for a moment), and collects what it
// draws until it ends (at most 10 seconds).
TerminalRun run_on_terminal(const e2e::Pc& pc, const std::string& line, const std::string& keys,
                            int columns = 80, int rows = 25,
                            const std::vector<WindowSize>& resizes = {}) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    int terminal = -1;
    pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child == 0) {
        setenv("VELDRIX_PC_CLOCK", "virtual@1994-03-07T09:05:07", 1);
        unsetenv("COLORTERM");
        std::string launcher = e2e::launcher_path();
        execl(launcher.c_str(), launcher.c_str(), "--machine", pc.dir().c_str(), "run",
              line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    TerminalRun run;
    bool typed = false;
    size_t resized = 0;
    auto resized_at = std::chrono::steady_clock::now();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        struct pollfd output {
            terminal, POLLIN, 0
        };
        if (poll(&output, 1, 50) > 0) {
            char bytes[4096];
            ssize_t count = read(terminal, bytes, sizeof bytes);
            if (count <= 0) break;
            run.shown.append(bytes, static_cast<size_t>(count));
        }
        // Type only once the PC has the terminal in raw mode (it has drawn its screen).
        bool drawn = run.shown.find("\x1b[?1049h") != std::string::npos &&
                     run.shown.find("\x1b[?25h") != std::string::npos;
        if (drawn && resized < resizes.size() &&
            std::chrono::steady_clock::now() - resized_at > std::chrono::milliseconds(300)) {
            size.ws_col = static_cast<unsigned short>(resizes[resized].columns);
            size.ws_row = static_cast<unsigned short>(resizes[resized].rows);
            ioctl(terminal, TIOCSWINSZ, &size);  // the PC gets SIGWINCH
            ++resized;
            resized_at = std::chrono::steady_clock::now();
            continue;
        }
        if (!typed && drawn && resized == resizes.size() &&
            std::chrono::steady_clock::now() - resized_at > std::chrono::milliseconds(300)) {
            run.shown_before_keys = run.shown.size();
            ssize_t written = write(terminal, keys.data(), keys.size());
            (void)written;
            typed = true;
        }
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(terminal);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class PcOnTerminal : public testing::Test {
  protected:
    void SetUp() override { pc_.install_program(PROBE_PROGRAM, "C:\\PROBE.EXE"); }
    e2e::Pc pc_;
};

TEST_F(PcOnTerminal, TakesTheTerminalOverDrawsAndGivesItBack) {
    TerminalRun run = run_on_terminal(pc_, "PROBE f:14 b:1 t:Hi k", "x");
    EXPECT_EQ(run.exit_code, 0);
    // Alternate screen and no autowrap first, everything switched back at the end.
    EXPECT_EQ(run.shown.rfind("\x1b[?1049h\x1b[?7l", 0), 0u) << testing::PrintToString(run.shown);
    const std::string restore = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
    ASSERT_GE(run.shown.size(), restore.size());
    EXPECT_EQ(run.shown.substr(run.shown.size() - restore.size()), restore);
    // Yellow on blue, then the key read raw (no Enter needed) and echoed by the probe.
    EXPECT_NE(run.shown.find("\x1b[0;93;44mHi"), std::string::npos);
    EXPECT_NE(run.shown.find("120"), std::string::npos);
    EXPECT_TRUE(pc_.screen().shows(1, 1, "Hi120 ", 0x1E));
}

TEST_F(PcOnTerminal, CtrlBackslashIsCtrlBreakNotASignal) {
    TerminalRun run = run_on_terminal(pc_, "PROBE k t:never", "\x1c");
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_TRUE(pc_.screen().shows(1, 1, "^C"));
}

TEST_F(PcOnTerminal, LoneEscapeIsTheEscKey) {
    // Nothing follows the ESC, and the input stays open: a decoder that waited for more bytes
    // would hold the run until the time limit.
    TerminalRun run = run_on_terminal(pc_, "PROBE k", "\x1b");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(pc_.screen().shows(1, 1, "27 "));
}

TEST_F(PcOnTerminal, TooSmallATerminalGetsAClearMessage) {
    TerminalRun run = run_on_terminal(pc_, "PROBE", "", 79, 25);
    EXPECT_EQ(run.exit_code, 66);
    EXPECT_NE(run.shown.find("79 columns and 25 rows"), std::string::npos);
    EXPECT_NE(run.shown.find("80 x 25"), std::string::npos);
    EXPECT_EQ(run.shown.find("\x1b[?1049h"), std::string::npos);
}

TEST_F(PcOnTerminal, WindowMadeTooSmallWhileRunningShowsAMessageThenThePcAgain) {
    TerminalRun run = run_on_terminal(pc_, "PROBE t:Hello k", "x", 80, 25, {{60, 20}, {80, 25}});
    EXPECT_EQ(run.exit_code, 0);
    const size_t message = run.shown.find("this window has 60 x 20.");
    ASSERT_NE(message, std::string::npos) << testing::PrintToString(run.shown);
    // Drawn afresh once the window is large enough again, while the program waits for its key.
    const size_t redrawn = run.shown.find("Hello", message);
    ASSERT_NE(redrawn, std::string::npos);
    EXPECT_LT(redrawn, run.shown_before_keys);
}

}  // namespace

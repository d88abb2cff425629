// The command interpreter: its state, the running of command lines and batch files, and the
// prompt.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "batch_reader.h"
#include "dos_view.h"
#include "line_parser.h"
#include "output.h"

namespace command {

struct InternalCommand;
struct Invocation;

// A running batch file.
struct BatchContext {
    std::string dos_path;                // full path, so that a CD inside does not lose it
    std::vector<std::string> arguments;  // %0 (the name as typed), then the arguments
    size_t first = 0;                    // SHIFT moves the parameters on
    uint64_t offset = 0;                 // of the next line
    bool seeking_label = false;          // GOTO: the reader skips to this label
    std::string label;
};

class Shell {
  public:
    explicit Shell(DosView& dos);
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Tests may read batch files through their own reader.
    void set_batch_lines(BatchLines& lines) { lines_ = &lines; }

    // COMMAND.COM's start: "/C line", "/P" or the prompt. Gives the exit code.
    int run_start_tail(std::string_view tail);
    // /C: one line (a batch file it names runs to its end); gives the ERRORLEVEL.
    int run_once(std::string_view line);
    // /P: C:\AUTOEXEC.BAT, then the prompt until EXIT.
    int run_permanent(const std::string& batch);
    // The prompt until EXIT (or the machine goes down).
    int run_prompt();

    // One command line. `called`: started by CALL, so a batch file it names returns here.
    void execute(std::string_view line, bool called = false);

    // ---- For the internal commands
    DosView& dos() { return dos_; }
    dosfs::FileSystem& files() { return dos_.files(); }
    Output& out() { return out_; }
    void console_message(std::string_view text);  // a line on the console, never redirected
    bool echo_on() const { return echo_on_; }
    void set_echo(bool on) { echo_on_ = on; }
    int errorlevel() const { return errorlevel_; }
    BatchContext* batch() { return batches_.empty() ? nullptr : &batches_.back(); }
    void request_exit() { finished_ = true; }
    bool finished() const { return finished_; }
    std::string prompt_text();

  private:
    void run_batches();
    void run_batch_line(const std::string& line);
    void start_batch(const std::string& dos_path, const std::string& word, const std::string& tail,
                     bool called);
    void run_internal(const InternalCommand& row, const Invocation& invocation);
    void run_program(const ParsedLine& parsed, bool called);

    DosView& dos_;
    DiskBatchLines disk_lines_;
    BatchLines* lines_;
    Output out_;
    std::vector<BatchContext> batches_;
    bool echo_on_ = true;
    int errorlevel_ = 0;
    bool finished_ = false;
};

}  // namespace command

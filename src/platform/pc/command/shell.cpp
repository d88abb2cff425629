// Running command lines, batch files and the prompt.
#include "shell.h"

#include <fstream>

#include "dos_names.h"
#include "internal_commands.h"
#include "messages.h"
#include "program_search.h"
#include "prompt.h"

namespace command {
namespace {

constexpr size_t MAX_BATCH_DEPTH = 32;  // CALL within CALL: as far as DOS memory would go
constexpr const char* NULL_HOST_PATH = "/dev/null";

// Where a command's standard output goes.
struct OutputPlan {
    enum Kind { console, file, null } kind = console;
    std::string host_path;  // for `file`; written by appending (a ">" has already truncated it)
};

// Resolves a redirection and, for ">", empties its file; a failure is shown on the console.
bool plan_output(Shell& shell, const Redirection& redirection, OutputPlan& plan) {
    plan = OutputPlan();
    if (!redirection.present) return true;
    bool append = redirection.append;
    switch (device_of(redirection.target)) {
        case Device::console:
            return true;
        case Device::null:
            plan.kind = OutputPlan::null;
            return true;
        case Device::printer:  // the printer always takes more paper
            plan.kind = OutputPlan::file;
            plan.host_path = printer_host_path(shell.files());
            append = true;
            break;
        case Device::none:
            if (shell.files().host_path_for_writing(redirection.target, plan.host_path) !=
                dosfs::ok) {
                shell.console_message(message::FILE_CREATION_ERROR);
                return false;
            }
            plan.kind = OutputPlan::file;
            break;
    }
    std::ofstream file(plan.host_path,
                       std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!file) {
        shell.console_message(message::FILE_CREATION_ERROR);
        return false;
    }
    return true;
}

std::string strip_leading_delimiters(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && is_delimiter(line[at])) ++at;
    return std::string(line.substr(at));
}

}  // namespace

Shell::Shell(DosView& dos) : dos_(dos), disk_lines_(dos.files()), lines_(&disk_lines_), out_(dos) {}

void Shell::console_message(std::string_view text) {
    dos_.console_write(text);
    dos_.console_write("\r\n");
}

std::string Shell::prompt_text() {
    std::string prompt_format = dos_.env_get("PROMPT");
    if (prompt_format.empty()) prompt_format = DEFAULT_PROMPT;
    const int drive = files().current_drive();
    return expand_prompt(prompt_format, static_cast<char>('A' + drive),
                         files().current_directory(drive));
}

int Shell::run_start_tail(std::string_view tail) {
    const StartMode mode = parse_start_tail(tail);
    if (mode.run_once) return run_once(mode.line);
    if (mode.permanent) return run_permanent(mode.start_batch);
    return run_prompt();
}

int Shell::run_once(std::string_view line) {
    execute(line);
    return errorlevel_;
}

int Shell::run_permanent(const std::string& batch) {
    std::string host_path;
    if (!batch.empty() && files().find_file(batch, host_path) == dosfs::ok)
        start_batch(batch, batch, "", false);
    return run_prompt();
}

int Shell::run_prompt() {
    bool first = true;
    while (!finished_ && !dos_.halting()) {
        if (echo_on_) dos_.console_write((first ? "" : "\r\n") + prompt_text());
        bool broken = false;
        const std::string line = dos_.read_line(MAX_LINE_LENGTH, broken);
        if (dos_.halting()) break;
        first = !broken && strip_leading_delimiters(line).empty();
        if (broken) continue;  // Ctrl-C or Ctrl-Break: the line is dropped, a fresh prompt
        execute(line);
    }
    return errorlevel_;
}

void Shell::execute(std::string_view raw, bool called) {
    std::string line = strip_leading_delimiters(raw.substr(0, MAX_LINE_LENGTH));
    if (!line.empty() && line[0] == '@') line.erase(0, 1);

    // IF, CALL and REM take the rest as it stands: its redirections belong to the command it
    // holds (or to nothing).
    const CommandWord peek = split_command_word(line);
    InternalName internal = internal_name_of(peek.word);
    const InternalCommand* row = find_internal(internal.name);
    if (row != nullptr && row->whole_line) {
        Invocation invocation{row->name, internal.rest + peek.rest, {}};
        invocation.arguments = split_arguments(invocation.tail, true);
        run_internal(*row, invocation);
        return;
    }

    const ParsedLine parsed = parse_line(line);
    if (parsed.syntax_error) {
        console_message(message::SYNTAX_ERROR);
        return;
    }
    if (parsed.word.empty()) return;
    const int drive = drive_change_of(parsed.word);
    if (drive >= 0) {
        if (!files().select_drive(drive)) console_message(message::INVALID_DRIVE);
        return;
    }
    internal = internal_name_of(parsed.word);
    row = find_internal(internal.name);
    if (row == nullptr) {
        run_program(parsed, called);
        return;
    }
    OutputPlan plan;
    if (!plan_output(*this, parsed.output, plan)) return;
    if (plan.kind == OutputPlan::file && !out_.open_file(plan.host_path, true)) {
        console_message(message::FILE_CREATION_ERROR);
        return;
    }
    if (plan.kind == OutputPlan::null) out_.open_null();
    Invocation invocation{row->name, internal.rest + parsed.tail, {}};
    invocation.arguments = split_arguments(invocation.tail, true);
    run_internal(*row, invocation);
    out_.close();
}

void Shell::run_internal(const InternalCommand& row, const Invocation& invocation) {
    // "/?" as the first argument: the command's line of help instead.
    if (!invocation.arguments.empty() && invocation.arguments[0] == "/?") {
        out_.line(row.help);
        return;
    }
    row.handler(*this, invocation);
}

void Shell::run_program(const ParsedLine& parsed, bool called) {
    const ProgramFound program = find_program(files(), parsed.word, dos_.env_get("PATH"));
    if (!program.found) {
        console_message(message::BAD_COMMAND);
        return;
    }
    if (program.batch) {
        // The output of a batch file is not redirected, as in DOS.
        start_batch(program.dos_path, parsed.word, parsed.tail, called);
        return;
    }
    OutputPlan plan;
    if (!plan_output(*this, parsed.output, plan)) return;
    pc::OutputRedirect redirect;
    redirect.append = true;
    redirect.host_path = plan.kind == OutputPlan::null ? NULL_HOST_PATH : plan.host_path;
    int exit_code = 0;
    const std::string tail = parsed.tail.substr(0, MAX_TAIL_LENGTH);
    const uint16_t error = dos_.exec(program.dos_path, tail, exit_code,
                                     plan.kind == OutputPlan::console ? nullptr : &redirect);
    if (dos_.halting()) {
        finished_ = true;
        return;
    }
    if (error == 0) {
        errorlevel_ = exit_code;
        return;
    }
    console_message(error == 8 ? message::INSUFFICIENT_MEMORY : message::BAD_COMMAND);
}

void Shell::start_batch(const std::string& dos_path, const std::string& word,
                        const std::string& tail, bool called) {
    BatchContext context;
    context.dos_path = dos_path;
    context.arguments = batch_arguments(word, tail);
    if (batches_.empty()) {
        // From the prompt or /C: the batch runs to its end here; its ECHO OFF ends with it.
        const bool echo_before = echo_on_;
        batches_.push_back(context);
        run_batches();
        batches_.clear();
        echo_on_ = echo_before;
        return;
    }
    if (called) {
        if (batches_.size() >= MAX_BATCH_DEPTH) {
            console_message(message::INSUFFICIENT_MEMORY);
            return;
        }
        batches_.push_back(context);  // the loop below goes on with it, then comes back
        return;
    }
    batches_.back() = context;  // without CALL, the new batch replaces the running one
}

void Shell::run_batches() {
    while (!batches_.empty() && !finished_) {
        dos_.check_break();
        if (dos_.halting()) {
            finished_ = true;
            break;
        }
        BatchContext& context = batches_.back();
        std::string line;
        const BatchLines::Read read = lines_->read_line(context.dos_path, context.offset, line);
        if (read == BatchLines::Read::missing) {
            console_message(message::BATCH_FILE_MISSING);
            batches_.pop_back();
            continue;
        }
        if (read == BatchLines::Read::end) {
            if (context.seeking_label) console_message(message::LABEL_NOT_FOUND);
            batches_.pop_back();
            continue;
        }
        if (context.seeking_label) {
            if (is_label_line(line) && !context.label.empty() && label_of(line) == context.label)
                context.seeking_label = false;
            continue;
        }
        if (is_label_line(line)) continue;
        run_batch_line(line);
    }
}

void Shell::run_batch_line(const std::string& line) {
    const BatchContext& context = batches_.back();
    std::string expanded =
        expand_parameters(line, context.arguments, context.first,
                          [this](std::string_view name) { return dos_.env_get(name); });
    expanded = strip_leading_delimiters(expanded);
    if (expanded.empty()) return;
    const bool quiet = expanded[0] == '@';
    if (echo_on_ && !quiet) {
        dos_.console_write("\r\n" + prompt_text() + expanded.substr(0, MAX_LINE_LENGTH) + "\r\n");
    }
    execute(expanded);
}

}  // namespace command

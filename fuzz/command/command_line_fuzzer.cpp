// Command lines and batch files from arbitrary bytes: the parser, the IF condition, the parameters
// and the line reader must take anything, and keep to their bounds.
#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/pc/command/batch_reader.h"
#include "platform/pc/command/dos_names.h"
#include "platform/pc/command/if_condition.h"
#include "platform/pc/command/line_parser.h"
#include "platform/pc/command/prompt.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void fuzz_line(std::string_view line) {
    const command::ParsedLine parsed = command::parse_line(line);
    require(parsed.word.size() + parsed.tail.size() + parsed.output.target.size() <= line.size());
    if (line.find('>') == std::string_view::npos) {
        require(!parsed.output.present);
        require(line.find(parsed.word) != std::string_view::npos);
    }
    const command::CommandWord split = command::split_command_word(line);
    require(split.word.size() + split.rest.size() <= line.size());
    const command::InternalName internal = command::internal_name_of(parsed.word);
    require(internal.name.size() + internal.rest.size() <= parsed.word.size());
    command::drive_change_of(parsed.word);
    for (const bool switches : {false, true}) {
        size_t total = 0;
        for (const std::string& argument : command::split_arguments(parsed.tail, switches)) {
            require(!argument.empty());
            total += argument.size();
        }
        require(total <= parsed.tail.size());
    }
    const command::IfCondition condition = command::parse_if(line);
    if (condition.kind != command::IfCondition::invalid) require(!condition.command.empty());
    command::parse_start_tail(line);
    command::device_of(line);
    command::rename_by_pattern(line, "REPORT.TXT");
    command::matches_every_name(line);
    command::expand_prompt(line, 'C', "\\VDX");
    command::label_of(line);
    command::goto_label(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bytes as a batch file: every line read, each step moving on.
    const std::vector<std::string> arguments =
        command::batch_arguments("GO", bytes.substr(0, command::MAX_LINE_LENGTH));
    uint64_t offset = 0;
    std::string line;
    while (true) {
        const uint64_t before = offset;
        if (!command::take_line(bytes, offset, line)) break;
        require(offset > before && offset <= bytes.size());
        require(line.size() <= static_cast<size_t>(command::MAX_LINE_LENGTH));
        const std::string expanded = command::expand_parameters(
            line, arguments, 0, [](std::string_view name) { return std::string(name); });
        // One pass: nothing grows beyond what the arguments and names can put in.
        require(expanded.size() <= line.size() * (command::MAX_LINE_LENGTH + 1));
        fuzz_line(line);
        fuzz_line(expanded.substr(0, command::MAX_LINE_LENGTH));
    }
    return 0;
}

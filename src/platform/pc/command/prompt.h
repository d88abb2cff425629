// The prompt, from the PROMPT variable ($P$G when it is not set).
#pragma once

#include <string>
#include <string_view>

namespace command {

constexpr const char* DEFAULT_PROMPT = "$P$G";

// $P drive and directory, $N drive, $G >, $L <, $B |, $Q =, $$ $, $_ a line end, $E Esc, $H a
// backspace; other $ codes give nothing. `directory` is "\" or "\VDX".
std::string expand_prompt(std::string_view prompt_format, char drive_letter,
                          std::string_view directory);

}  // namespace command

// The condition of IF taken apart: [NOT] EXIST file, [NOT] ERRORLEVEL n, [NOT] a==b, then the
// command to run.
#pragma once

#include <string>
#include <string_view>

namespace command {

struct IfCondition {
    enum Kind { invalid, exist, errorlevel, equal } kind = invalid;
    bool negate = false;
    std::string left;   // the file, or the left string
    std::string right;  // the right string
    int level = 0;      // ERRORLEVEL n: true when ERRORLEVEL is n or more
    std::string command;
};

// `invalid` when the condition is incomplete or the command is missing (a "Syntax error").
IfCondition parse_if(std::string_view rest);

}  // namespace command

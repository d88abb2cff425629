// EXEC without the halting rule: the launcher starts the first program of the PC with it and
// decides itself what a warm restart or the end of input means.
#pragma once

#include <stdint.h>

#include <string_view>

#include "platform/pc/backend/dos_services.h"

namespace pc {

uint16_t start_program(std::string_view dos_program_path, std::string_view tail, int& exit_code,
                       const OutputRedirect* output = nullptr);

}  // namespace pc

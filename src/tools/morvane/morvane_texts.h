// Everything MORVANE writes on the screen, in CP437.
#pragma once

#include "common/types.h"

namespace morvane_text {

constexpr const char* LOG_NAME = "VELDRIX.LOG";
constexpr const char* PAGE_NAME = "Access Log Viewer";
constexpr const char* LOG_MISSING = "VELDRIX.LOG Not Found In Current Directory!";
constexpr const char* LINES = " VELDRIX.LOG   Lines ";
constexpr const char* TO = "-";
constexpr const char* OF = " Of ";
constexpr const char* NEXT_PAGE = "   Any Key = Next Page   Esc = Quit";
constexpr const char* LAST_PAGE = "   End Of Log   Any Key = Quit";
constexpr const char* EMPTY_LOG = " VELDRIX.LOG Is Empty   Any Key = Quit";
constexpr int LOG_COLOUR = colour::white;                           // on black
constexpr int STATUS_COLOUR = colour::black | (colour::cyan << 4);  // black on cyan

}  // namespace morvane_text

// Everything MORVANE writes on the screen, in CP437.
#pragma once

#include "common/types.h"

namespace morvane_text {

constexpr const char* LOG_NAME = "VELDRIX.LOG";
constexpr const char* PAGE_NAME = "Access Log Viewer";
constexpr const char* LOG_MISSING = "VELDRIX.LOG Not Found In Current Directory!";
// The status line: the name, how far into the log the page ends, the keys.
constexpr const char* LOG_TITLE = " VELDRIX.LOG   ";
constexpr const char* PERCENT = " %";
constexpr const char* PAGE_KEYS = "   PgDn Next  PgUp Back  Home First  End Last  Esc Quit";
constexpr const char* FIRST_PAGE_KEYS = "   PgDn Next  End Last  Esc Quit";
constexpr const char* LAST_PAGE = "End Of Log   PgUp Back  Home First  Any Key = Quit";
constexpr const char* ONLY_PAGE = "End Of Log   Any Key = Quit";  // a log of one page
constexpr const char* EMPTY_LOG = " VELDRIX.LOG Is Empty   Any Key = Quit";
constexpr int LOG_COLOUR = colour::white;                           // on black
constexpr int STATUS_COLOUR = colour::black | (colour::cyan << 4);  // black on cyan

}  // namespace morvane_text

// Small rules of DOS names: devices, wildcards, the directory part of a path, and the renaming of
// a name by a pattern with ? and *.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/dosfs/dosfs.h"

namespace command {

enum class Device { none, printer, null, console };

// PRN or LPT1, NUL, CON, in any directory and with any extension, a ":" after it allowed.
Device device_of(std::string_view path);
// The printer of the simulated PC appends to PRN.TXT in the machine folder.
std::string printer_host_path(const dosfs::FileSystem& files);

bool has_wildcard(std::string_view path);
// Whether a pattern matches every 8.3 name ("*.*", "????????.???").
bool matches_every_name(std::string_view pattern);

// "C:\VDX\A.TXT" -> "C:\VDX\" and "A.TXT"; "C:A.TXT" -> "C:" and "A.TXT".
void split_path(std::string_view path, std::string& directory, std::string& name);
// Whether a path ends in a directory by its form alone: "X:", "\", "...\".
bool names_directory_by_form(std::string_view path);

// A name made from a pattern as REN and COPY do it: in each field (name, extension) a "?" keeps
// the character of `name` at that place and a "*" keeps the rest of the field.
std::string rename_by_pattern(std::string_view pattern, std::string_view name);

}  // namespace command

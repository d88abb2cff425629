// File steps that more than one program takes, over the machine's file handles.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

// Reads until `count` bytes or the end of the file; the bytes read, or -1 on an error.
int32_t read_fully(int handle, void* into, int32_t count);
// Writes all `count` bytes; false when fewer went out.
bool write_all(int handle, const void* bytes, int32_t count);
// Whether `name` opens for reading: a file, never a directory.
bool file_exists(TextSpan name);
// The bytes of the file, read through; -1 when it does not open or a read fails.
int32_t file_length(TextSpan name);

enum class FileComparison : uint8_t {
    same,        // every byte of the original and nothing more
    first_part,  // the first part of the original only: a copy stopped by a full disk
    other,       // missing, unreadable, or another file
};
// What `copy` holds of `original`.
FileComparison compare_files(TextSpan original, TextSpan copy);

// The work name under which SETTLER copies a package file before the copy, checked, takes the
// file's place: "LK" and the first letter of the extension (VELDRIX.LKE, VELDRIX.LKD, LOCKON.LKC).
Text255 package_work_name(TextSpan path);

// The file's name without its drive and directories: "AUTOEXEC.BAT" of "C:\AUTOEXEC.BAT".
TextSpan bare_name(TextSpan path);

// The letter of the drive DOS started from, 'C' when DOS does not say.
char boot_drive_letter();

// The files that FILEWARD refuses to change, each with its own line before anything is changed:
// names of DOS devices, the package's own files, and read-only files.
#include "cipher/file_cipher.h"
#include "common/package_files.h"
#include "common/page_kit.h"
#include "common/text_chars.h"
#include "fileward/fileward.h"
#include "fileward/fileward_texts.h"
#include "platform/platform.h"

namespace {

// DOS takes these as its devices in any directory and with any extension.
constexpr const char* DEVICE_NAMES[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",   "COM3",
    "COM4", "LPT1", "LPT2", "LPT3", "LPT4", "CLOCK$",
};

// What the package keeps beside its programs: the lock's stand-in while it is installed, the
// configuration, the password files and the log.
constexpr const char* KEPT_FILES[] = {
    VELDRIX_STANDBY, CONFIG_FILE_NAME, PASSWORD_FILE_1, PASSWORD_FILE_2, LOG_FILE_NAME,
};

// The name of `name`'s file as DOS reads it: without its drive and directory, in capitals, the
// name cut to 8 characters and the extension to 3 ("settler.exex" is SETTLER.EXE).
DosName dos_name_of(TextSpan name) {
    int start = 0;
    for (int i = 0; i < name.size; ++i) {
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') start = i + 1;
    }
    DosName dos;
    int part = 0;  // characters of the name or of the extension so far
    bool in_extension = false;
    for (int i = start; i < name.size; ++i) {
        const uint8_t c = upper(name[i]);
        if (c == '.' && !in_extension) {
            in_extension = true;
            dos.base_size = dos.text.size();
            part = 0;
            dos.text.push_back('.');
            continue;
        }
        if (part < (in_extension ? 3 : 8)) dos.text.push_back(static_cast<char>(c));
        ++part;
    }
    if (!in_extension) dos.base_size = dos.text.size();
    return dos;
}

bool same_text(TextSpan a, TextSpan b) {
    if (a.size != b.size) return false;
    for (int i = 0; i < a.size; ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

template <int N>
bool in_table(TextSpan name, const char* const (&table)[N]) {
    for (const char* entry : table) {
        if (same_text(name, entry)) return true;
    }
    return false;
}

[[noreturn]] void refuse(const fileward_text::Refusal& refusal) {
    put_line();
    centred_line_here(refusal.line);
    centred_line_here(refusal.hint);
    end_program(1);
}

}  // namespace

bool is_device_name(TextSpan name) {
    const DosName dos = dos_name_of(name);
    return in_table(TextSpan(dos.text.data(), dos.base_size), DEVICE_NAMES);
}

bool is_package_file(TextSpan name) {
    const DosName dos = dos_name_of(name);
    return in_table(dos.text, PACKAGE_FILES) || in_table(dos.text, KEPT_FILES);
}

void refuse_protected_name(TextSpan name) {
    if (is_device_name(name)) refuse(fileward_text::DEVICE_REFUSED);
    if (is_package_file(name)) refuse(fileward_text::PACKAGE_FILE_REFUSED);
}

void refuse_read_only_file(TextSpan name) {
    if (file_is_read_only(name)) refuse(fileward_text::READ_ONLY_REFUSED);
}

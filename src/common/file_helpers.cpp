#include "common/file_helpers.h"

#include "platform/platform.h"

namespace {

constexpr int32_t COMPARE_BLOCK_BYTES = 512;
uint8_t original_block[COMPARE_BLOCK_BYTES];
uint8_t copy_block[COMPARE_BLOCK_BYTES];

}  // namespace

int32_t read_fully(int handle, void* into, int32_t count) {
    uint8_t* bytes = static_cast<uint8_t*>(into);
    int32_t total = 0;
    while (total < count) {
        const int32_t got = file_read(handle, bytes + total, count - total);
        if (got < 0) return -1;
        if (got == 0) break;
        total += got;
    }
    return total;
}

bool write_all(int handle, const void* bytes, int32_t count) {
    return file_write(handle, bytes, count) == count;
}

int32_t file_length(TextSpan name) {
    const int handle = file_open(name, FileMode::read);
    if (handle == no_file) return -1;
    int32_t total = 0;
    for (;;) {
        const int32_t got = file_read(handle, original_block, COMPARE_BLOCK_BYTES);
        if (got <= 0) {
            file_close(handle);
            return got < 0 ? -1 : total;
        }
        total += got;
    }
}

bool file_exists(TextSpan name) {
    const int handle = file_open(name, FileMode::read);
    if (handle == no_file) return false;
    file_close(handle);
    return true;
}

FileComparison compare_files(TextSpan original, TextSpan copy) {
    const int original_file = file_open(original, FileMode::read);
    const int copy_file = file_open(copy, FileMode::read);
    FileComparison result = FileComparison::other;
    bool alike = original_file != no_file && copy_file != no_file;
    while (alike) {
        const int32_t original_bytes =
            read_fully(original_file, original_block, COMPARE_BLOCK_BYTES);
        const int32_t copy_bytes = read_fully(copy_file, copy_block, COMPARE_BLOCK_BYTES);
        alike = original_bytes >= 0 && copy_bytes >= 0 && copy_bytes <= original_bytes;
        for (int32_t i = 0; alike && i < copy_bytes; ++i)
            alike = original_block[i] == copy_block[i];
        if (!alike) break;
        if (copy_bytes < original_bytes) {
            result = FileComparison::first_part;
            break;
        }
        if (original_bytes < COMPARE_BLOCK_BYTES) {
            result = FileComparison::same;
            break;
        }
    }
    if (original_file != no_file) file_close(original_file);
    if (copy_file != no_file) file_close(copy_file);
    return result;
}

TextSpan bare_name(TextSpan path) {
    int at = path.size;
    while (at > 0 && path[at - 1] != '\\' && path[at - 1] != ':') --at;
    return TextSpan(path.data + at, path.size - at);
}

char boot_drive_letter() {
    const uint8_t boot_number = dos_boot_drive();  // 1 = A:
    return boot_number >= 1 && boot_number <= 26 ? static_cast<char>('A' + boot_number - 1) : 'C';
}

Text255 package_work_name(TextSpan path) {
    int dot = path.size;
    for (int i = path.size - 1; i >= 0 && path[i] != '\\' && path[i] != ':'; --i) {
        if (path[i] == '.') {
            dot = i;
            break;
        }
    }
    Text255 work(TextSpan(path.data, dot));
    work.append(".LK");
    if (dot + 1 < path.size) work.push_back(path.data[dot + 1]);
    return work;
}

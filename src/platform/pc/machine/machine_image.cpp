#include "platform/pc/machine/machine_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace pc {

namespace {
// Every vector points at an IRET in the BIOS until a program takes it over.
constexpr uint16_t BIOS_IRET_SEGMENT = 0xF000;
constexpr uint16_t BIOS_IRET_OFFSET = 0xFF53;
}  // namespace

uint16_t read_word(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

void write_word(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

Image* map_image(const std::string& machine_dir, bool create) {
    std::string path = machine_dir + "/" + image_file_name;
    int fd =
        open(path.c_str(), create ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDWR | O_CLOEXEC), 0644);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || (info.st_size != static_cast<off_t>(sizeof(Image)) &&
                                  (!create || ftruncate(fd, sizeof(Image)) != 0))) {
        close(fd);
        return nullptr;
    }
    void* mapped = mmap(nullptr, sizeof(Image), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return nullptr;
    return static_cast<Image*>(mapped);
}

bool image_is_current(const Image& image) {
    return image.host.magic == IMAGE_MAGIC && image.host.layout_size == sizeof(Image);
}

void power_on(Image& image, const ClockSetting& clock) {
    // The terminal shadow belongs to the terminal, not to the PC: keep it across a restart.
    TerminalShadow shadow = image.host.shadow;
    std::memset(&image, 0, sizeof(Image));
    image.host.shadow = shadow;
    image.host.shadow.valid = 0;
    image.host.magic = IMAGE_MAGIC;
    image.host.layout_size = sizeof(Image);

    for (int vector = 0; vector < 256; ++vector) {
        write_word(image.memory + vector * 4, BIOS_IRET_OFFSET);
        write_word(image.memory + vector * 4 + 2, BIOS_IRET_SEGMENT);
    }
    uint8_t* bios = bios_data(image);
    write_word(bios + 0x10, 0x0021);  // equipment: disk drives, 80 x 25 colour
    write_word(bios + 0x13, 640);     // conventional memory in KiB
    write_word(bios + bda::keyboard_head, bda::keyboard_first);
    write_word(bios + bda::keyboard_tail, bda::keyboard_first);
    write_word(bios + bda::keyboard_buffer_start, bda::keyboard_first);
    write_word(bios + bda::keyboard_buffer_end, bda::keyboard_limit);
    bios[bda::video_mode] = 3;
    write_word(bios + bda::video_columns, 80);
    write_word(bios + 0x4C, VIDEO_BYTES);
    bios[bda::cursor_end_line] = 7;
    bios[bda::cursor_start_line] = 6;
    write_word(bios + 0x63, 0x3D4);
    bios[bda::video_rows] = 24;
    bios[0x85] = 16;

    uint8_t* video = video_memory(image);
    for (int cell = 0; cell < VIDEO_BYTES / 2; ++cell) {
        video[cell * 2] = ' ';
        video[cell * 2 + 1] = 0x07;
    }

    image.host.drives.current_drive = 2;
    image.host.virtual_clock = clock.virtual_clock ? 1 : 0;
    image.host.virtual_start_seconds = clock.start_seconds;
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    image.host.power_on_monotonic_ns = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    image.host.stdin_is_terminal = isatty(0) ? 1 : 0;
}

bool parse_clock_setting(const char* text, int64_t now_seconds, ClockSetting& clock) {
    clock = ClockSetting();
    if (text == nullptr || std::strncmp(text, "virtual", 7) != 0) return true;
    if (text[7] == 0) {
        clock.virtual_clock = true;
        clock.start_seconds = now_seconds;
        return true;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    if (text[7] != '@' ||
        std::sscanf(text + 8, "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                    &second, &tail) != 6 ||
        year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59) {
        return false;
    }
    struct tm civil {};
    civil.tm_year = year - 1900;
    civil.tm_mon = month - 1;
    civil.tm_mday = day;
    civil.tm_hour = hour;
    civil.tm_min = minute;
    civil.tm_sec = second;
    clock.virtual_clock = true;
    clock.start_seconds = timegm(&civil);
    return true;
}

}  // namespace pc

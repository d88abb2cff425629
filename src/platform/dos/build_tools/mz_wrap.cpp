// Wraps a program image (dos.ld: code linked at 100h in the segment of the PSP, then the data whose
// segment starts the given number of paragraphs after the PSP) into an MZ .EXE without
// relocations: the load module is the image itself, CS = PSP (FFF0h relative to the load
// segment), IP = 100h, SS:SP the top of the start's small stack at the start of .bss in the data
// segment, which the load module holds as zero bytes (nothing beyond the loaded image is written
// before the program has checked its memory), and the memory asked for is exactly what the
// program needs. The image starts with a short jump over three words: the data segment's
// distance from the PSP in paragraphs, the top of the stack in it, and the top of the start's
// stack in it.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
void put_word(std::vector<uint8_t>& header, size_t at, uint32_t value) {
    header[at] = static_cast<uint8_t>(value);
    header[at + 1] = static_cast<uint8_t>(value >> 8);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mz_wrap image.bin program.exe\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (image.size() < 8 || image[0] != 0xEB) {
        std::fprintf(stderr, "mz_wrap: %s is not a program image\n", argv[1]);
        return 1;
    }
    const uint32_t data_paragraphs = image[2] | (image[3] << 8);
    const uint32_t stack_top = image[4] | (image[5] << 8);
    const uint32_t start_stack_top = image[6] | (image[7] << 8);
    // Bytes from the PSP: where the data segment starts, and where the program's memory ends.
    const uint32_t data_start = data_paragraphs * 16;
    const uint32_t memory_end = data_start + stack_top;
    const uint32_t image_end = 0x100 + static_cast<uint32_t>(image.size());
    if (data_paragraphs < 0x10 || stack_top > 0xFFF0 || memory_end < image_end ||
        start_stack_top > stack_top) {
        std::fprintf(stderr, "mz_wrap: bad layout %04X:%04X\n", data_paragraphs, stack_top);
        return 1;
    }
    // The load module reaches the top of the start's stack.
    if (data_start + start_stack_top > image_end)
        image.resize(data_start + start_stack_top - 0x100);
    constexpr uint32_t header_bytes = 32;
    const uint32_t file_bytes = header_bytes + static_cast<uint32_t>(image.size());
    const uint32_t load_paragraphs = (static_cast<uint32_t>(image.size()) + 15) / 16;
    const uint32_t needed_paragraphs = (memory_end - 0x100 + 15) / 16;
    const uint32_t extra_paragraphs =
        needed_paragraphs > load_paragraphs ? needed_paragraphs - load_paragraphs : 0;

    std::vector<uint8_t> header(header_bytes, 0);
    header[0] = 'M';
    header[1] = 'Z';
    put_word(header, 0x02, file_bytes % 512);
    put_word(header, 0x04, (file_bytes + 511) / 512);
    put_word(header, 0x06, 0);                       // relocations
    put_word(header, 0x08, header_bytes / 16);       // header paragraphs
    put_word(header, 0x0A, extra_paragraphs);        // least memory beyond the load module
    put_word(header, 0x0C, extra_paragraphs);        // and no more
    put_word(header, 0x0E, data_paragraphs - 0x10);  // SS = the data segment
    put_word(header, 0x10, start_stack_top);
    put_word(header, 0x14, 0x100);   // IP
    put_word(header, 0x16, 0xFFF0);  // CS = PSP
    put_word(header, 0x18, 0x1C);    // relocation table (empty)

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    return out ? 0 : 1;
}

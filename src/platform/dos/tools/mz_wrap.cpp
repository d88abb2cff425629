// Wraps a flat tiny-model image (linked at 100h) into an MZ .EXE without relocations: the load
// module is the image itself, CS = SS = PSP (FFF0h relative to the load segment), IP = 100h, SP the
// top of the program's stack, and the memory asked for is exactly what the program needs.
// The image starts with a short jump over the word that holds the stack top.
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
    if (image.size() < 4 || image[0] != 0xEB) {
        std::fprintf(stderr, "mz_wrap: %s is not a program image\n", argv[1]);
        return 1;
    }
    const uint32_t stack_top = image[2] | (image[3] << 8);
    const uint32_t image_end = 0x100 + static_cast<uint32_t>(image.size());
    if (stack_top < image_end || stack_top > 0xFFF0) {
        std::fprintf(stderr, "mz_wrap: bad stack top %04X\n", stack_top);
        return 1;
    }
    constexpr uint32_t header_bytes = 32;
    const uint32_t file_bytes = header_bytes + static_cast<uint32_t>(image.size());
    const uint32_t load_paragraphs = (static_cast<uint32_t>(image.size()) + 15) / 16;
    const uint32_t needed_paragraphs = (stack_top - 0x100 + 15) / 16;
    const uint32_t extra_paragraphs =
        needed_paragraphs > load_paragraphs ? needed_paragraphs - load_paragraphs : 0;

    std::vector<uint8_t> header(header_bytes, 0);
    header[0] = 'M';
    header[1] = 'Z';
    put_word(header, 0x02, file_bytes % 512);
    put_word(header, 0x04, (file_bytes + 511) / 512);
    put_word(header, 0x06, 0);                  // relocations
    put_word(header, 0x08, header_bytes / 16);  // header paragraphs
    put_word(header, 0x0A, extra_paragraphs);   // least memory beyond the load module
    put_word(header, 0x0C, extra_paragraphs);   // and no more
    put_word(header, 0x0E, 0xFFF0);             // SS = PSP
    put_word(header, 0x10, stack_top);
    put_word(header, 0x14, 0x100);   // IP
    put_word(header, 0x16, 0xFFF0);  // CS = PSP
    put_word(header, 0x18, 0x1C);    // relocation table (empty)

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    return out ? 0 : 1;
}

// A 1 GiB file through FILEWARD in the simulated PC: enciphered and deciphered again in place,
// streaming in fixed memory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/package_files.h"
#include "e2e/support/pc_fixture.h"

namespace {

constexpr uint64_t FILE_BYTES = uint64_t{1} << 30;
constexpr long MEMORY_LIMIT_KIB = 64 * 1024;  // far below the file, far above the programs

constexpr size_t BLOCK_BYTES = size_t{1} << 20;

// One block of the pattern: mixed bytes, with the block's number in its first eight, so that a
// lost, repeated or misplaced block shows.
std::vector<char> pattern_block(uint64_t number) {
    static std::vector<char> base;
    if (base.empty()) {
        base.resize(BLOCK_BYTES);
        uint32_t state = 2463534242u;
        for (char& byte : base) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = static_cast<char>(state);
        }
    }
    std::vector<char> block = base;
    for (int b = 0; b < 8; ++b) block[b] = static_cast<char>(number >> (8 * b));
    return block;
}

void write_pattern(const std::string& host_path) {
    std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
    for (uint64_t number = 0; number < FILE_BYTES / BLOCK_BYTES; ++number) {
        out.write(pattern_block(number).data(), static_cast<std::streamsize>(BLOCK_BYTES));
    }
}

bool holds_pattern(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    std::vector<char> block(BLOCK_BYTES);
    for (uint64_t number = 0; number < FILE_BYTES / BLOCK_BYTES; ++number) {
        if (!in.read(block.data(), static_cast<std::streamsize>(BLOCK_BYTES))) return false;
        if (block != pattern_block(number)) return false;
    }
    return in.peek() == std::char_traits<char>::eof();
}

long largest_child_kib() {
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST(FilewardLargeFile, OneGibibyteRoundTripInFixedMemory) {
    e2e::Pc pc;
    for (const char* name : {FILEWARD_EXE, "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT",
                             "\xC4\xC4\xC4Q7\xC4\xC4\xC4.COM", "\xCD\xCD\xCDQ7\xCD\xCD\xCD.COM"}) {
        pc.install(name, "C:\\");
    }
    pc.write_file("C:\\BIG.DAT", "");
    const std::string host = pc.host_path("C:\\BIG.DAT");
    write_pattern(host);

    e2e::RunResult result = pc.run("FILEWARD", "BIG.DAT\r");
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_GT(std::filesystem::file_size(host), FILE_BYTES);
    EXPECT_FALSE(holds_pattern(host));

    result = pc.run("FILEWARD", "BIG.DAT\r");
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(std::filesystem::file_size(host), FILE_BYTES);
    EXPECT_TRUE(holds_pattern(host));

    long child_kib = largest_child_kib();
    std::printf("largest program of the runs: %ld KiB resident\n", child_kib);
    EXPECT_LT(child_kib, MEMORY_LIMIT_KIB);
    std::filesystem::remove(host);
}

}  // namespace

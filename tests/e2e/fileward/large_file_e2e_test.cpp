// A 1 GiB file through FILEWARD in the simulated PC: enciphered and deciphered again in place,
// streaming in fixed memory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/support/pc_fixture.h"

namespace {

constexpr uint64_t FILE_BYTES = uint64_t{1} << 30;
constexpr long MEMORY_LIMIT_KIB = 64 * 1024;  // far below the file, far above the programs

// Fills the file with a pattern that a reader can check block by block.
void write_pattern(const std::string& host_path) {
    std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
    std::vector<char> block(1 << 20);
    for (uint64_t at = 0; at < FILE_BYTES; at += block.size()) {
        for (size_t i = 0; i < block.size(); i += 8) {
            uint64_t word = (at + i) * 0x9E3779B97F4A7C15ull;
            for (int b = 0; b < 8; ++b) block[i + b] = static_cast<char>(word >> (8 * b));
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

bool holds_pattern(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (uint64_t at = 0; at < FILE_BYTES; at += block.size()) {
        if (!in.read(block.data(), static_cast<std::streamsize>(block.size()))) return false;
        for (size_t i = 0; i < block.size(); i += 8) {
            uint64_t word = (at + i) * 0x9E3779B97F4A7C15ull;
            for (int b = 0; b < 8; ++b) {
                if (block[i + b] != static_cast<char>(word >> (8 * b))) return false;
            }
        }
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
    for (const char* name : {"FILEWARD.EXE", "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE.BAT",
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

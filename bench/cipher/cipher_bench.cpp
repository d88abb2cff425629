// Throughput of the file cipher on a large file, beside `openssl enc -chacha20` on the same file
// in the same run. Usage: cipher_bench [MiB] (256 by default). Uses a temporary folder ($TMPDIR).
// The file cipher reads the file twice (the tag over the plain text seeds the stream), adds
// HMAC-SHA-256 and flushes its result to the disk; openssl makes one pass and does not flush.
// When the simulated PC is built, the same file also goes through FILEWARD as a user runs it:
// the program, the command interpreter, the cipher batch and both cipher programs, on the
// virtual clock so that FILEWARD's closing sweeps cost nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cipher/chacha20.h"
#include "cipher/file_cipher.h"
#include "cipher/sha256.h"
#include "platform/test/test_machine.h"

namespace {

using Clock = std::chrono::steady_clock;

#ifdef CIPHER_BENCH_LAUNCHER
// One FILEWARD run on C:\BIG.DAT in the machine folder; its wall time, or a negative value when
// the run did not end with exit code 0.
double fileward_run(const std::string& machine_dir) {
    const std::string command = std::string("printf 'BIG.DAT\\r' | VELDRIX_PC_CLOCK=virtual '") +
                                CIPHER_BENCH_LAUNCHER + "' --machine '" + machine_dir +
                                "' run FILEWARD >/dev/null 2>&1";
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

// A PC whose C:\ holds FILEWARD, the cipher tools and the file, then FILEWARD twice: it
// enciphers the file and gives it back.
void fileward_path(const std::string& plain_path, double size_mib, double openssl_s) {
    namespace fs = std::filesystem;
    const fs::path machine =
        fs::temp_directory_path() / ("cipher_bench_pc_" + std::to_string(getpid()));
    fs::create_directories(machine / "C");
    for (const char* name : {"FILEWARD.EXE", "\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0.BAT",
                             "\u2500\u2500\u2500Q7\u2500\u2500\u2500.COM",
                             "\u2550\u2550\u2550Q7\u2550\u2550\u2550.COM"}) {
        fs::copy_file(fs::path(CIPHER_BENCH_PACKAGE) / fs::u8path(name),
                      machine / "C" / fs::u8path(name));
    }
    fs::rename(plain_path, machine / "C" / "BIG.DAT");
    const double encipher_s = fileward_run(machine.string());
    const double decipher_s = encipher_s < 0 ? -1 : fileward_run(machine.string());
    fs::rename(machine / "C" / "BIG.DAT", plain_path);
    fs::remove_all(machine);
    if (encipher_s < 0 || decipher_s < 0) {
        std::printf("FILEWARD in the simulated PC: the run failed\n");
        return;
    }
    std::printf("FILEWARD, encipher    %8.1f MiB/s  (%.2f s)\n", size_mib / encipher_s, encipher_s);
    std::printf("FILEWARD, decipher    %8.1f MiB/s  (%.2f s)\n", size_mib / decipher_s, decipher_s);
    if (openssl_s > 0) {
        std::printf("throughput ratio, FILEWARD / openssl: encipher %.2f, decipher %.2f\n",
                    openssl_s / encipher_s, openssl_s / decipher_s);
    }
}
#endif

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void write_random_file(const std::string& path, uint64_t bytes) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(42);
    std::vector<uint64_t> block(1 << 17);
    for (uint64_t done = 0; done < bytes;) {
        for (uint64_t& word : block) word = random();
        const uint64_t piece = std::min<uint64_t>(bytes - done, block.size() * 8);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(piece));
        done += piece;
    }
}

// In memory, without the disk: the two primitives alone.
void primitives(double mib_per_second[2]) {
    std::vector<uint8_t> data(64 << 20, 0x5A);
    uint8_t key[32] = {1}, nonce[12] = {2}, digest[32];
    Clock::time_point start = Clock::now();
    ChaCha20 stream(key, nonce);
    stream.apply(data.data(), data.size());
    mib_per_second[0] = 64 / seconds_since(start);
    start = Clock::now();
    sha256(data.data(), data.size(), digest);
    mib_per_second[1] = 64 / seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
    if (mib == 0) {
        std::fprintf(stderr, "usage: cipher_bench [MiB]\n");
        return 2;
    }
    const uint64_t bytes = mib << 20;

    testpc::TestMachine machine;
    const std::string plain_path = machine.file_system().machine_dir() + "/C/BIG.DAT";
    write_random_file(plain_path, bytes);

    Clock::time_point start = Clock::now();
    if (cipher_file_in_place("BIG.DAT", "KESTRA61") != CipherResult::enciphered) {
        std::fprintf(stderr, "enciphering failed\n");
        return 1;
    }
    const double encipher_s = seconds_since(start);
    start = Clock::now();
    if (cipher_file_in_place("BIG.DAT", "KESTRA61") != CipherResult::deciphered) {
        std::fprintf(stderr, "deciphering failed\n");
        return 1;
    }
    const double decipher_s = seconds_since(start);

    const std::string openssl_out = machine.file_system().machine_dir() + "/C/OPENSSL.OUT";
    const std::string command =
        "openssl enc -chacha20 -K "
        "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f -iv "
        "00000000000000000000000000000000 -in '" +
        plain_path + "' -out '" + openssl_out + "'";
    start = Clock::now();
    const int openssl_status = std::system(command.c_str());
    const double openssl_s = seconds_since(start);
    std::filesystem::remove(openssl_out);

    double in_memory[2];
    primitives(in_memory);

    const double size_mib = static_cast<double>(mib);
    std::printf("file of %llu MiB\n", static_cast<unsigned long long>(mib));
    std::printf("encipher in place     %8.1f MiB/s  (%.2f s)\n", size_mib / encipher_s, encipher_s);
    std::printf("decipher in place     %8.1f MiB/s  (%.2f s)\n", size_mib / decipher_s, decipher_s);
    if (openssl_status == 0) {
        std::printf("openssl enc -chacha20 %8.1f MiB/s  (%.2f s)\n", size_mib / openssl_s,
                    openssl_s);
        std::printf("throughput ratio, ours / openssl: encipher %.2f, decipher %.2f\n",
                    openssl_s / encipher_s, openssl_s / decipher_s);
    } else {
        std::printf("openssl enc -chacha20: not available\n");
    }
    std::printf("in memory: ChaCha20 %.1f MiB/s, SHA-256 %.1f MiB/s\n", in_memory[0], in_memory[1]);
#ifdef CIPHER_BENCH_LAUNCHER
    fileward_path(plain_path, size_mib, openssl_status == 0 ? openssl_s : -1);
#endif
    return 0;
}

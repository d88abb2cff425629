// Throughput of the file cipher on a large file, beside `openssl enc -chacha20`, age and ccrypt on
// the same file in the same run (each when installed: scripts/bench-setup.sh installs them).
// Usage: cipher_bench [MiB] [rounds] (256 MiB, 9 rounds). Uses a temporary folder ($TMPDIR).
// CIPHER_BENCH_COLD=1 drops the file from the host's cache before each direction of ours.
// The file cipher reads a plain file twice (the tag over the plain text seeds the stream) and an
// enciphered one once, adds HMAC-SHA-256, flushes its result to the disk and renames it over the
// file, flushing the directory; openssl makes one pass without authentication, age writes a new
// file, ccrypt works in place; none of them flushes. "age + fsync + rename" is age at the same
// durability as ours: its output flushed, renamed over the file, the directory flushed.
// The contenders run in interleaved rounds (each round in another order), so that a machine
// whose load changes meets them all alike; each figure is the median and range over the rounds,
// the ratios taken round by round. The portable primitives run once, before the rounds.
// When the simulated PC is built, the same file also goes through FILEWARD as a user runs it:
// the program, the command interpreter, the cipher batch and both cipher programs, on the
// virtual clock so that FILEWARD's closing sweeps cost nothing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cipher/file_cipher.h"
#include "cipher/primitives.h"
#include "common/package_files.h"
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
void fileward_path(const std::string& plain_path, double size_mib, double openssl_s, double age_s,
                   double ccrypt_s) {
    namespace fs = std::filesystem;
    const fs::path machine =
        fs::temp_directory_path() / ("cipher_bench_pc_" + std::to_string(getpid()));
    fs::create_directories(machine / "C");
    for (const char* name : {FILEWARD_EXE, "\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0\u25a0.BAT",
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
    const double total_s = encipher_s + decipher_s;
    if (age_s > 0) std::printf("round trip, FILEWARD / age: %.2f (time)\n", total_s / age_s);
    if (ccrypt_s > 0) {
        std::printf("round trip, ccrypt / FILEWARD: %.2f (speed-up)\n", ccrypt_s / total_s);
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

// In memory, without the disk: the two primitives alone, in MiB/s, with the chosen engine.
void primitives_in_memory(double* chacha20_mib_s, double* hmac_mib_s) {
    std::vector<uint8_t> data(64 << 20, 0x5A);
    uint8_t key[32] = {1}, nonce[12] = {2}, tag[32];
    Clock::time_point start = Clock::now();
    primitives::Stream(key, nonce, 0).apply(data.data(), data.size());
    *chacha20_mib_s = 64 / seconds_since(start);
    start = Clock::now();
    primitives::Mac mac(key, sizeof key);
    mac.update(data.data(), data.size());
    mac.finish(tag);
    *hmac_mib_s = 64 / seconds_since(start);
}

// Runs a shell command; its wall time, or a negative value when it failed.
double timed_command(const std::string& command) {
    const Clock::time_point start = Clock::now();
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return status == 0 ? seconds_since(start) : -1;
}

bool tool_installed(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct RoundTrip {
    double encipher_s = -1, decipher_s = -1;
    bool ok() const { return encipher_s > 0 && decipher_s > 0; }
    double total_s() const { return encipher_s + decipher_s; }
};

// With CIPHER_BENCH_COLD set: the file's bytes are written out and dropped from the host's
// cache before each direction of ours, so that every read comes from the disk, as on a machine
// whose memory does not hold the file beside its new form.
std::string cold_path;

void drop_from_cache() {
    if (cold_path.empty()) return;
    const int fd = open(cold_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fdatasync(fd);
    (void)posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

// The cipher in this process, on the test machine's C:\BIG.DAT.
RoundTrip ours_in_place(primitives::Engine engine) {
    primitives::choose_engine(engine);
    RoundTrip trip;
    drop_from_cache();
    Clock::time_point start = Clock::now();
    if (cipher_file_in_place("BIG.DAT", "KESTRA61") != CipherResult::enciphered) return trip;
    trip.encipher_s = seconds_since(start);
    drop_from_cache();
    start = Clock::now();
    if (cipher_file_in_place("BIG.DAT", "KESTRA61") != CipherResult::deciphered) return trip;
    trip.decipher_s = seconds_since(start);
    return trip;
}

// age: encrypt to a new file, decrypt to another (AEAD, an X25519 identity).
RoundTrip age_round_trip(const std::string& dir, const std::string& plain) {
    RoundTrip trip;
    const std::string identity = dir + "/age.key", sealed = dir + "/BIG.AGE";
    const std::string back = dir + "/BIG.BAK";
    if (timed_command("age-keygen -o '" + identity + "'") < 0) return trip;
    trip.encipher_s =
        timed_command("age -e -i '" + identity + "' -o '" + sealed + "' '" + plain + "'");
    trip.decipher_s =
        timed_command("age -d -i '" + identity + "' -o '" + back + "' '" + sealed + "'");
    for (const std::string& file : {identity, sealed, back}) std::filesystem::remove(file);
    return trip;
}

// ccrypt: encipher in place (the file becomes NAME.cpt), then decipher in place.
RoundTrip ccrypt_round_trip(const std::string& plain) {
    RoundTrip trip;
    trip.encipher_s = timed_command("ccrypt -e -f -K KESTRA61 '" + plain + "'");
    if (trip.encipher_s < 0) return trip;
    trip.decipher_s = timed_command("ccrypt -d -f -K KESTRA61 '" + plain + ".cpt'");
    return trip;
}

// Flushes a file or a directory; false when it could not.
bool flush_path(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

// age at our durability: each direction to a work file, flushed, renamed over the file, and the
// directory flushed.
RoundTrip age_durable_round_trip(const std::string& dir, const std::string& plain) {
    RoundTrip trip;
    const std::string identity = dir + "/age.key", work = dir + "/BIG.WRK";
    if (timed_command("age-keygen -o '" + identity + "'") < 0) return trip;
    for (const char* direction : {"-e", "-d"}) {
        const Clock::time_point start = Clock::now();
        const bool done = std::system(("age " + std::string(direction) + " -i '" + identity +
                                       "' -o '" + work + "' '" + plain + "' >/dev/null 2>&1")
                                          .c_str()) == 0 &&
                          flush_path(work, O_RDONLY) &&
                          std::rename(work.c_str(), plain.c_str()) == 0 &&
                          flush_path(dir, O_RDONLY | O_DIRECTORY);
        const double seconds = done ? seconds_since(start) : -1;
        (direction[1] == 'e' ? trip.encipher_s : trip.decipher_s) = seconds;
        if (!done) break;
    }
    std::filesystem::remove(identity);
    std::filesystem::remove(work);
    return trip;
}

// The median and range of a few figures.
struct Spread {
    double median = -1, low = -1, high = -1;
};
Spread spread_of(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    return s;
}

void print_trip(const char* name, const RoundTrip& trip, double size_mib) {
    if (!trip.ok()) {
        std::printf("%-28s not available or failed\n", name);
        return;
    }
    std::printf("%-28s encipher %7.1f MiB/s (%.2f s), decipher %7.1f MiB/s (%.2f s)\n", name,
                size_mib / trip.encipher_s, trip.encipher_s, size_mib / trip.decipher_s,
                trip.decipher_s);
}

// The disk's part alone: the file copied to a new one in 1 MiB pieces and flushed, as the
// cipher's work file is. No crash-safe in-place cipher can take less for one direction.
double flushed_copy(const std::string& dir, const std::string& plain) {
    const std::string copy = dir + "/COPY.OUT";
    const Clock::time_point start = Clock::now();
    const int in = open(plain.c_str(), O_RDONLY);
    const int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> piece(1 << 20);
    bool ok = in >= 0 && out >= 0;
    for (ssize_t got = 1; ok && got > 0;) {
        got = read(in, piece.data(), piece.size());
        ok = got >= 0 && write(out, piece.data(), static_cast<size_t>(got)) == got;
    }
    ok = ok && fsync(out) == 0;
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    const double seconds = seconds_since(start);
    std::filesystem::remove(copy);
    return ok ? seconds : -1;
}

double openssl_one_way(const std::string& dir, const std::string& plain) {
    if (!tool_installed("openssl")) return -1;
    const double seconds = timed_command(
        "openssl enc -chacha20 -K "
        "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f -iv "
        "00000000000000000000000000000000 -in '" +
        plain + "' -out '" + dir + "/OPENSSL.OUT'");
    std::filesystem::remove(dir + "/OPENSSL.OUT");
    return seconds;
}

// The contenders of one round, and their figures over the rounds.
enum Contender { OURS, AGE_DURABLE, AGE, CCRYPT, OPENSSL, COPY, CONTENDERS };
const char* const CONTENDER_NAMES[CONTENDERS] = {
    "ours (libcrypto primitives)", "age + fsync + rename",       "age", "ccrypt",
    "openssl enc -chacha20",       "copy to a new file, flushed"};

struct Figures {
    std::vector<double> encipher_s, decipher_s, total_s;
    void add(const RoundTrip& trip) {
        if (!trip.ok()) return;
        encipher_s.push_back(trip.encipher_s);
        decipher_s.push_back(trip.decipher_s);
        total_s.push_back(trip.total_s());
    }
};

RoundTrip run_contender(int contender, const std::string& dir, const std::string& plain) {
    RoundTrip trip;
    switch (contender) {
        case OURS:
            return ours_in_place(primitives::Engine::library);
        case AGE_DURABLE:
            return tool_installed("age") ? age_durable_round_trip(dir, plain) : trip;
        case AGE:
            return tool_installed("age") ? age_round_trip(dir, plain) : trip;
        case CCRYPT:
            return tool_installed("ccrypt") ? ccrypt_round_trip(plain) : trip;
        case OPENSSL:  // one way: the same pass both ways
            trip.encipher_s = openssl_one_way(dir, plain);
            trip.decipher_s = trip.encipher_s;
            return trip;
        case COPY:
            trip.encipher_s = flushed_copy(dir, plain);
            trip.decipher_s = trip.encipher_s;
            return trip;
    }
    return trip;
}

void print_spread(const char* label, const std::vector<double>& values, const char* unit) {
    const Spread s = spread_of(values);
    if (s.median < 0) return;
    std::printf("  %-44s %6.2f  (%.2f to %.2f) %s\n", label, s.median, s.low, s.high, unit);
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    if (mib == 0 || rounds < 1) {
        std::fprintf(stderr, "usage: cipher_bench [MiB] [rounds]\n");
        return 2;
    }
    const double size_mib = static_cast<double>(mib);
    testpc::TestMachine machine;
    const std::string dir = machine.file_system().machine_dir() + "/C";
    const std::string plain_path = dir + "/BIG.DAT";
    write_random_file(plain_path, mib << 20);
    if (std::getenv("CIPHER_BENCH_COLD") != nullptr) cold_path = plain_path;

    std::printf("file of %llu MiB, %d interleaved rounds%s\n", static_cast<unsigned long long>(mib),
                rounds, cold_path.empty() ? "" : ", ours from the disk (CIPHER_BENCH_COLD)");
    const RoundTrip portable = ours_in_place(primitives::Engine::portable);
    if (!portable.ok()) {
        std::fprintf(stderr, "the cipher failed\n");
        return 1;
    }
    print_trip("ours, portable primitives", portable, size_mib);

    Figures figures[CONTENDERS];
    std::vector<double> ours_per_durable_age, ours_per_age, ccrypt_per_ours, decipher_per_copy,
        encipher_per_copy, decipher_per_encipher;
    for (int round = 0; round < rounds; ++round) {
        RoundTrip trips[CONTENDERS];
        for (int i = 0; i < CONTENDERS; ++i) {
            const int contender = (round + i) % CONTENDERS;
            trips[contender] = run_contender(contender, dir, plain_path);
            figures[contender].add(trips[contender]);
        }
        if (!trips[OURS].ok()) {
            std::fprintf(stderr, "the cipher failed\n");
            return 1;
        }
        const double ours_s = trips[OURS].total_s();
        decipher_per_encipher.push_back(trips[OURS].decipher_s / trips[OURS].encipher_s);
        if (trips[AGE_DURABLE].ok()) {
            ours_per_durable_age.push_back(ours_s / trips[AGE_DURABLE].total_s());
        }
        if (trips[AGE].ok()) ours_per_age.push_back(ours_s / trips[AGE].total_s());
        if (trips[CCRYPT].ok()) ccrypt_per_ours.push_back(trips[CCRYPT].total_s() / ours_s);
        if (trips[COPY].ok()) {
            encipher_per_copy.push_back(trips[OURS].encipher_s / trips[COPY].encipher_s);
            decipher_per_copy.push_back(trips[OURS].decipher_s / trips[COPY].encipher_s);
        }
    }

    std::printf("seconds, median (range) over the rounds:\n");
    for (int c = 0; c < CONTENDERS; ++c) {
        if (figures[c].total_s.empty()) {
            std::printf("  %-44s not available or failed\n", CONTENDER_NAMES[c]);
            continue;
        }
        if (c == OPENSSL || c == COPY) {
            print_spread((std::string(CONTENDER_NAMES[c]) + ", one way").c_str(),
                         figures[c].encipher_s, "s");
            continue;
        }
        print_spread((std::string(CONTENDER_NAMES[c]) + ", encipher").c_str(),
                     figures[c].encipher_s, "s");
        print_spread((std::string(CONTENDER_NAMES[c]) + ", decipher").c_str(),
                     figures[c].decipher_s, "s");
        print_spread((std::string(CONTENDER_NAMES[c]) + ", round trip").c_str(), figures[c].total_s,
                     "s");
    }
    std::printf("ratios, round by round, median (range):\n");
    print_spread("round trip, ours / age + fsync + rename", ours_per_durable_age, "(time)");
    print_spread("round trip, ours / age", ours_per_age, "(time)");
    print_spread("round trip, ccrypt / ours", ccrypt_per_ours, "(speed-up)");
    print_spread("encipher, ours / flushed copy", encipher_per_copy, "(time)");
    print_spread("decipher, ours / flushed copy", decipher_per_copy, "(time)");
    print_spread("decipher / encipher, ours", decipher_per_encipher, "(time)");
    const Spread ours_total = spread_of(figures[OURS].total_s);
    std::printf("  portable / libcrypto:       %.2f (time of the round trip, one run / median)\n",
                portable.total_s() / ours_total.median);
    for (primitives::Engine engine : {primitives::Engine::portable, primitives::Engine::library}) {
        primitives::choose_engine(engine);
        double chacha20_mib_s = 0, hmac_mib_s = 0;
        primitives_in_memory(&chacha20_mib_s, &hmac_mib_s);
        std::printf("in memory, %-10s ChaCha20 %7.1f MiB/s, HMAC-SHA-256 %7.1f MiB/s\n",
                    engine == primitives::Engine::portable ? "portable:" : "libcrypto:",
                    chacha20_mib_s, hmac_mib_s);
    }
#ifdef CIPHER_BENCH_LAUNCHER
    fileward_path(plain_path, size_mib, spread_of(figures[OPENSSL].encipher_s).median,
                  spread_of(figures[AGE].total_s).median,
                  spread_of(figures[CCRYPT].total_s).median);
#endif
    return 0;
}

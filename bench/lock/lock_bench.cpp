// How long the boot lock takes, on the virtual clock so that its prescribed waits (the splash,
// the new-log screen, the alarm) cost nothing:
//  - on the scripted test machine: start to the password page, and a whole run with the right
//    password, which deciphers PW1.DAT in memory;
//  - in the simulated PC (when built): the same run of the real program.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/package_files.h"
#include "lock/lock_rig.h"
#ifdef LOCK_BENCH_WITH_PC
#include "e2e/support/pc_fixture.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median_us = 0, best_us = 0, virtual_ms = 0;
};

struct Sample {
    double elapsed_us;  // of the part being timed, without the preparation of the machine
    double virtual_ms;  // what the virtual clock covered
};

double microseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

Figures time_runs(int runs, const std::function<Sample()>& one) {
    std::vector<double> times;
    double virtual_ms = 0;
    for (int i = 0; i < runs; ++i) {
        Sample sample = one();
        times.push_back(sample.elapsed_us);
        virtual_ms = sample.virtual_ms;
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), virtual_ms};
}

void print(const char* what, const Figures& figures) {
    std::printf("%-64s median %9.1f us  best %9.1f us  virtual clock %6.0f ms\n", what,
                figures.median_us, figures.best_us, figures.virtual_ms);
}

// A machine with one key configured; `first_run` removes the log so the splash comes first.
Sample to_password_page(bool first_run) {
    lock_test::LockRig rig;
    rig.configure("1\r\n", "Tulip42");
    if (first_run) rig.remove("C:\\VDX\\VELDRIX.LOG");
    auto start = Clock::now();
    rig.run();  // no keys: ends at the password prompt
    return {microseconds_since(start), static_cast<double>(rig.machine.now_ms())};
}

Sample right_password() {
    lock_test::LockRig rig;
    rig.configure("1\r\n", "Tulip42");
    rig.machine.type("Tulip42\r");
    auto start = Clock::now();
    testpc::Outcome outcome = rig.run();
    double elapsed_us = microseconds_since(start);
    if (outcome.exit_code != 0 || !rig.tails().empty()) {
        std::fprintf(stderr, "lock_bench: the run did not end as it should\n");
        std::exit(1);
    }
    return {elapsed_us, static_cast<double>(rig.machine.now_ms())};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    std::printf("boot lock, %d runs each\n", runs);
    print("test machine: start to the password page",
          time_runs(runs, [] { return to_password_page(false); }));
    print("test machine: first run (splash, new log) to the password page",
          time_runs(runs, [] { return to_password_page(true); }));
    Figures setup = time_runs(runs, [] { return to_password_page(false); });
    Figures whole = time_runs(runs, right_password);
    print("test machine: whole run with the right password", whole);
    std::printf("%-64s median %9.1f us\n", "test machine: the check (PW1.DAT deciphered in memory)",
                whole.median_us - setup.median_us);
#ifdef LOCK_BENCH_WITH_PC
    {
        e2e::Pc pc;
        pc.make_directory("C:\\VDX");
        for (const char* name : {VELDRIX_EXE, KEYSET_EXE, lock_test::BATCH, lock_test::PROGRAM_A,
                                 lock_test::PROGRAM_B}) {
            pc.install(name, "C:\\VDX");
        }
        pc.write_file("C:\\KEYS.BAT", "@ECHO OFF\r\nCD\\VDX\r\nKEYSET\r\n");
        pc.write_file("C:\\LOCK.BAT", "@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\n");
        if (pc.run("KEYS", "1Tulip42\rTulip42\r").exit_code != 0) {
            std::fprintf(stderr, "lock_bench: KEYSET did not configure the simulated PC\n");
            return 1;
        }
        int pc_runs = std::max(1, runs / 5);
        Figures page = time_runs(pc_runs, [&pc] {
            auto start = Clock::now();
            pc.run("LOCK", "");  // the input ends at the password prompt
            return Sample{microseconds_since(start), 0};
        });
        Figures right = time_runs(pc_runs, [&pc] {
            auto start = Clock::now();
            if (pc.run("LOCK", "Tulip42\r").exit_code != 0) std::exit(1);
            return Sample{microseconds_since(start), 0};
        });
        std::printf("simulated PC, %d runs each (launcher start and power-off included)\n",
                    pc_runs);
        print("simulated PC: start to the password page", page);
        print("simulated PC: whole run with the right password", right);
        std::printf("%-64s median %9.1f us\n", "simulated PC: the check",
                    right.median_us - page.median_us);
    }
#endif
    return 0;
}

#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build with Clang and with GCC (warnings as
# errors), the 16-bit freestanding check of the core, the AddressSanitizer +
# UndefinedBehaviorSanitizer build, the fuzzers for a bounded time, the format check, the DOS build
# with its DOSBox tests, the FreeDOS tests under QEMU, the browser page with its test in headless
# chromium, and the release files with their checks (their DOSBox-X set-up in the page's DOSBox-X).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs=$(nproc)
# Each step is announced with "==" and, when the next begins, its time, so that a slow machine's
# run shows where the time goes.
step_name="" step_start=$SECONDS
step() {
  [ -z "$step_name" ] || echo "   ($step_name: $((SECONDS - step_start)) s)"
  step_name=$1 step_start=$SECONDS
  echo "== $1"
}

step "format"
./scripts/format.sh --check

# The builds are the CMake presets' (CMakePresets.json: clang, gcc, asan; warnings are errors in
# each), their tests the test presets' (the normal builds without the fuzzers, the sanitizer build
# with them and without the tests labelled large).
build() {  # preset
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

step "build (Clang)"
build clang
step "freestanding 16-bit check of the core"
cmake --build --preset clang --target freestanding_check -j "$jobs"
step "tests (Clang)"
ctest --preset clang -j "$jobs"

step "build and tests (GCC)"
build gcc
ctest --preset gcc -j "$jobs"

step "sanitizer build and tests"
build asan
ctest --preset asan -j "$jobs"
step "fuzzer coverage"
cat build-asan/fuzz-coverage/*.txt 2>/dev/null || echo "(no fuzzer ran)"
step "DOS build and DOSBox tests"
./scripts/dos-test.sh
step "FreeDOS tests (QEMU)"
# Four machines a core, at most eight: a FreeDOS PC spends most of its scenario waiting (for
# keys, for the lock's and the menus' seconds), much of it with the processor idle; on two cores
# eight machines took 779 s where four took 851 s.
VELDRIX_FREEDOS_JOBS=${VELDRIX_FREEDOS_JOBS:-$((4 * jobs < 8 ? 4 * jobs : 8))} \
  ./scripts/freedos-test.sh
step "browser page and its test in headless chromium"
./scripts/web-test.sh
step "release files (build/release) and their checks"
./scripts/release.sh --check
step "all tests passed"
echo "   ($SECONDS s in all on $jobs cores)"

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
configure() {  # build-dir compiler extra-args...: warnings are errors here
  local dir=$1 c=$2; shift 2
  local cxx=clang++
  [ "$c" = gcc ] && cxx=g++
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRIX_WERROR=ON \
    -DCMAKE_C_COMPILER="$c" -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
}

step "format"
./scripts/format.sh --check

step "build (Clang)"
configure build clang
cmake --build build -j "$jobs"
step "freestanding 16-bit check of the core"
cmake --build build --target freestanding_check -j "$jobs"
step "tests (Clang)"
ctest --test-dir build --output-on-failure -j "$jobs" -LE fuzz

step "build and tests (GCC)"
configure build-gcc gcc -DVELDRIX_BENCH=OFF
cmake --build build-gcc -j "$jobs"
ctest --test-dir build-gcc --output-on-failure -j "$jobs" -LE fuzz

step "sanitizer build and tests"
configure build-asan clang -DVELDRIX_SANITIZE=ON -DVELDRIX_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE large
step "fuzzer coverage"
cat build-asan/fuzz-coverage/*.txt 2>/dev/null || echo "(no fuzzer ran)"
step "DOS build and DOSBox tests"
./scripts/dos-test.sh
step "FreeDOS tests (QEMU)"
./scripts/freedos-test.sh
step "browser page and its test in headless chromium"
./scripts/web-test.sh
step "release files (build/release) and their checks"
./scripts/release.sh --check
step "all tests passed"
echo "   ($SECONDS s in all on $jobs cores)"

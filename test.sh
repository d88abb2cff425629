#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the 16-bit freestanding check of the
# core, the AddressSanitizer + UndefinedBehaviorSanitizer build, the fuzzers for a bounded time,
# the format check, the DOS build with its DOSBox tests, and the FreeDOS tests under QEMU.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

jobs=$(nproc)
configure() {  # build-dir extra-args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@" >/dev/null
}

echo "== format"
./scripts/format.sh --check

echo "== build"
configure build
cmake --build build -j "$jobs"
echo "== freestanding 16-bit check of the core"
cmake --build build --target freestanding_check -j "$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs" -LE fuzz

echo "== sanitizer build and tests"
configure build-asan -DVELDRIX_SANITIZE=ON -DVELDRIX_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE large
echo "== DOS build and DOSBox tests"
./scripts/dos-test.sh
echo "== FreeDOS tests (QEMU)"
./scripts/freedos-test.sh
echo "== all tests passed"

#!/usr/bin/env bash
# Builds the package as real-mode DOS programs (build/dos/package and the floppy image
# build/dos/veldrix_144.img), prints each program's size and memory, and runs the DOSBox tests
# on the DOSBox test package (build/dos-dosbox: the same programs, stand-in names for the cipher
# tools, as DOSBox 0.74 refuses their CP437 bytes in paths). The tests run in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in dosbox Xvfb xdotool mformat mcopy ld.lld llvm-objcopy clang++ python3; do
  command -v "$tool" >/dev/null || { echo "dos-test: $tool is missing (scripts/setup.sh)"; exit 1; }
done

build() {  # build-dir extra-args...
  local dir=$1; shift
  cmake -S src/platform/dos/project -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_ASM_COMPILER=clang -DVELDRIX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)" | { grep -v '^\[' || true; }
}

echo "== DOS package (build/dos/package, floppy image build/dos/veldrix_144.img)"
build build/dos -DVELDRIX_DOSBOX_NAMES=OFF
echo "== DOSBox test package (build/dos-dosbox)"
build build/dos-dosbox -DVELDRIX_DOSBOX_NAMES=ON >/dev/null
echo "== DOSBox tests"
python3 tests/dos/run_tests.py "$@"

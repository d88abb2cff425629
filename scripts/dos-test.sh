#!/usr/bin/env bash
# Builds the package as real-mode DOS programs (build/dos/package and the floppy image
# build/dos/veldrix_144.img), prints each program's size and memory, and runs the DOSBox tests
# on the DOSBox test package (build/dos-dosbox: the same programs, stand-in names for the cipher
# tools, as DOSBox 0.74 refuses their CP437 bytes in paths). The tests (pytest, tests/dos) run
# side by side, four DOSBox sessions a core, at most 16 (VELDRIX_DOS_JOBS sets another number):
# a session spends most of its time waiting for the keys that come in at a person's pace; eight
# on two cores took 40 s, two took 112 s. Arguments select tests by name (scripts/pytest.sh
# says how).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in dosbox Xvfb xdotool mformat mcopy ld.lld llvm-objcopy clang++ python3 pytest; do
  command -v "$tool" >/dev/null || { echo "dos-test: $tool is missing (scripts/setup.sh)"; exit 1; }
done

echo "== DOS package (build/dos/package, floppy image build/dos/veldrix_144.img)"
./scripts/dos-build.sh dos
echo "== DOSBox test package (build/dos-dosbox)"
./scripts/dos-build.sh dos-dosbox >/dev/null
echo "== DOSBox tests"
cores=$(nproc)
./scripts/pytest.sh tests/dos "${VELDRIX_DOS_JOBS:-$((4 * cores < 16 ? 4 * cores : 16))}" "$@"

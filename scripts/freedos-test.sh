#!/usr/bin/env bash
# Runs the FreeDOS scenarios: the genuine DOS package (build/dos/veldrix_144.img, built here when
# needed) on FreeDOS under QEMU, each scenario its own machine, side by side. Without a FreeDOS
# boot floppy (../shared/freedos/freedos-boot-144.img, or the image VELDRIX_FREEDOS_FLOPPY names)
# the step says that it was skipped and passes. Arguments select scenarios by name.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in qemu-system-i386 syslinux mformat mcopy ld.lld clang++ python3; do
  command -v "$tool" >/dev/null || { echo "freedos-test: $tool is missing (scripts/setup.sh)"; exit 1; }
done

echo "== DOS package (build/dos/package, floppy image build/dos/veldrix_144.img)"
cmake -S src/platform/dos/project -B build/dos -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_ASM_COMPILER=clang -DVELDRIX_DOSBOX_NAMES=OFF >/dev/null
cmake --build build/dos -j "$(nproc)" | { grep -v '^\[' || true; }
echo "== FreeDOS tests (QEMU)"
python3 tests/freedos/run_tests.py "$@"

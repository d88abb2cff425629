#!/usr/bin/env bash
# Runs the FreeDOS scenarios: the genuine DOS package (build/dos/veldrix_144.img, built here when
# needed) on FreeDOS under QEMU, each scenario its own PC booting from its hard disk C:, one
# machine per core side by side (pytest's workers, at most 8; VELDRIX_FREEDOS_JOBS sets another
# number). The kernel and FreeCOM come from the FreeDOS boot floppy
# (../shared/freedos/freedos-boot-144.img, or the image VELDRIX_FREEDOS_FLOPPY names); without
# one the step says that it was skipped and passes. Arguments select scenarios by name
# (scripts/pytest.sh says how).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in qemu-system-i386 syslinux mformat mcopy ld.lld clang++ python3 pytest; do
  command -v "$tool" >/dev/null || { echo "freedos-test: $tool is missing (scripts/setup.sh)"; exit 1; }
done

echo "== DOS package (build/dos/package, floppy image build/dos/veldrix_144.img)"
./scripts/dos-build.sh dos
echo "== FreeDOS tests (QEMU)"
cores=$(nproc)
./scripts/pytest.sh tests/freedos "${VELDRIX_FREEDOS_JOBS:-$((cores < 8 ? cores : 8))}" "$@"

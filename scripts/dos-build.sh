#!/usr/bin/env bash
# dos-build.sh PRESET...: configures and builds the genuine DOS build through its CMake presets
# (src/platform/dos/project/CMakePresets.json): dos gives build/dos, the package for users with
# its floppy image build/dos/veldrix_144.img; dos-dosbox gives build/dos-dosbox, the DOSBox test
# package (stand-in names for the cipher tools, as DOSBox 0.74 refuses their CP437 bytes in
# paths). Prints what the build says besides its progress lines (each program's size and
# memory). VELDRIX_JOBS sets the parallel jobs (all cores unless it says otherwise).
set -euo pipefail
cd "$(dirname "$0")/../src/platform/dos/project"
for preset in "$@"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "${VELDRIX_JOBS:-$(nproc)}" | { grep -v '^\[' || true; }
done

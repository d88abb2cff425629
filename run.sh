#!/usr/bin/env bash
# Sets up and builds VELDRIX, then powers on the simulated PC in this terminal.
# The machine lives in ./pc (made on the first run); pass --fresh to start from a new one.
# ./run.sh --web builds the browser page instead and serves it on 127.0.0.1.
# --freedos boots the genuine DOS package installed on a FreeDOS PC under QEMU instead, from its
# hard disk C: (--freedos --fresh makes that PC anew).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
if [ "${1:-}" = "--web" ]; then  # the genuine DOS package in a browser page, served here
  exec ./scripts/web-serve.sh
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
if [ "${1:-}" = "--freedos" ]; then  # the genuine DOS package on FreeDOS under QEMU
  shift
  cmake -S src/platform/dos/project -B build/dos -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_ASM_COMPILER=clang -DVELDRIX_DOSBOX_NAMES=OFF >/dev/null
  cmake --build build/dos -j "$(nproc)" >/dev/null
  exec python3 tests/freedos/demo_pc.py "$@"
fi
exec ./scripts/demo-pc.sh "$@"

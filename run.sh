#!/usr/bin/env bash
# Sets up and builds VELDRIX, then powers on the simulated PC in this terminal.
# The machine lives in ./pc (made on the first run); pass --fresh to start from a new one.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
exec ./scripts/demo-pc.sh "$@"

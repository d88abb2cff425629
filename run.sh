#!/usr/bin/env bash
# Sets up what the chosen mode needs (scripts/setup.sh), builds it, saying each step, and starts it.
#
#   ./run.sh                     the demo PC ./pc in this terminal (made on the first run)
#   ./run.sh --fresh             the same, from a new ./pc
#   ./run.sh --install           a new PC without VELDRIX (./pc-install), to try the installer
#   ./run.sh --web               the browser page, served on 127.0.0.1
#   ./run.sh --freedos [--fresh] the genuine DOS package installed on FreeDOS under QEMU, booted
#                                from its hard disk C:, in this terminal
#   ./run.sh --release           the release files in build/release
#
# VELDRIX_JOBS sets the builds' parallel jobs (all cores unless it says otherwise).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${VELDRIX_JOBS:-$(nproc)}
step() { echo "== $*"; }

case "${1:-}" in
  --web)
    step "setup: what the browser page needs"
    ./scripts/setup.sh web
    exec ./scripts/web-serve.sh ;;
  --release)
    step "setup: what the release files need"
    ./scripts/setup.sh release
    exec env VELDRIX_JOBS="$jobs" ./scripts/release.sh ;;
  --freedos)
    shift
    step "setup: what FreeDOS under QEMU needs"
    ./scripts/setup.sh freedos
    step "building the DOS package (build/dos)"
    VELDRIX_JOBS=$jobs ./scripts/dos-build.sh dos
    step "starting FreeDOS"
    exec python3 -m scripts.freedos_demo "$@" ;;
  "" | --fresh | --install) ;;
  *)
    echo "usage: $0 [--fresh | --install | --web | --freedos [--fresh] | --release]" >&2
    exit 64 ;;
esac

step "setup: what the simulated PC needs"
./scripts/setup.sh pc
step "configuring the build (build, the preset clang)"
cmake --preset clang | { grep -v '^-- ' || true; }
step "building the simulated PC and the package (build)"
cmake --build --preset clang -j "$jobs"
step "powering the PC on"
exec ./scripts/demo-pc.sh "$@"

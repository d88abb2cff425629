#!/usr/bin/env bash
# Powers on the simulated PC in this terminal. The machine lives in ./pc: made on first use with
# drives A: and C: and a short C:\AUTOEXEC.BAT; drive A: always holds the package as built, as an
# installation disk would. --fresh throws the old machine away first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VELDRIX_BUILD:-build}"
machine="pc"
if [ "${1:-}" = "--fresh" ]; then
  rm -rf "$machine"
  shift
fi
if [ ! -d "$machine/C" ]; then
  mkdir -p "$machine/A" "$machine/C"
  printf '%s\r\n' \
    '@ECHO OFF' \
    'PROMPT $P$G' \
    'PATH C:\;C:\VDX' \
    'ECHO Drive A: holds the VELDRIX package. Type A:\SETTLER to install it.' \
    > "$machine/C/AUTOEXEC.BAT"
fi
if [ -d "$build/package" ]; then
  cp -f "$build/package/"* "$machine/A/"
fi
exec "$build/veldrix-pc" --machine "$machine" boot

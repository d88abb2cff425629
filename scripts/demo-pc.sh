#!/usr/bin/env bash
# Powers on the demo PC in this terminal. The machine lives in ./pc. On first use it is made with
# drives A: and C:, the whole package in C:\VDX, the boot lock configured with one key whose
# password is VELDRIX, a C:\AUTOEXEC.BAT that starts the lock and C:\NOTE.TXT to try FILEWARD on
# (scripts/demo-note.txt); drive A: holds the package as built, as an installation disk would.
#
#   scripts/demo-pc.sh            boot ./pc (made on first use)
#   scripts/demo-pc.sh --fresh    throw the old ./pc away first
#   scripts/demo-pc.sh --install  a fresh PC without VELDRIX (./pc-install) to try the installer
#   VELDRIX_MACHINE=DIR           another machine folder than ./pc; VELDRIX_BUILD=DIR another build
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VELDRIX_BUILD:-build}"
machine="${VELDRIX_MACHINE:-pc}"
case "${1:-}" in
  --install)
    exec env VELDRIX_BUILD="$build" ./scripts/demo-install.sh ;;
  --fresh)
    rm -rf "$machine" ;;
  "") ;;
  *)
    echo "usage: $0 [--fresh | --install]" >&2
    exit 64 ;;
esac
if [ ! -d "$machine/C" ]; then
  mkdir -p "$machine/A" "$machine/C"
  printf '%s\r\n' \
    'PROMPT $P$G' \
    'PATH C:\;C:\VDX' \
    'CLS' \
    'ECHO The VELDRIX demo PC. Type CD \VDX, then FILEWARD (try the file C:\NOTE.TXT),' \
    'ECHO MORVANE (the log), WANDEL (a new password), LOCKOFF or LOCKON. EXIT powers it off.' \
    > "$machine/C/AUTOEXEC.BAT"
  # DOS text: CR LF line ends.
  sed 's/$/\r/' scripts/demo-note.txt > "$machine/C/NOTE.TXT"
  VELDRIX_BUILD="$build" ./scripts/demo-install-lock.sh "$machine" >/dev/null
  echo "demo PC made in $machine: the boot lock's password is VELDRIX"
fi
# The package as built: on A: as an installation disk, and the programs in C:\VDX kept up to date
# (the package holds no configuration, password file or log, so those stay as they are).
if [ -d "$build/package" ]; then
  cp -f "$build/package/"* "$machine/A/"
  if [ -d "$machine/C/VDX" ]; then
    cp -f "$build/package/"* "$machine/C/VDX/"
  fi
fi
exec "$build/veldrix-pc" --machine "$machine" boot

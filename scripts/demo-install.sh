#!/usr/bin/env bash
# Makes a fresh demo PC for trying the installation: drive A: holds the VELDRIX package (as a
# package disk would), C:\AUTOEXEC.BAT has a few ordinary lines and C:\NOTE.TXT is a note to try
# FILEWARD on (scripts/demo-note.txt). Then it powers the PC on.
#
# At the C:\> prompt type  A:  and  SETTLER , and follow the pages. After the restart the PC
# starts into the boot lock.
#
#   scripts/demo-install.sh [MACHINE_DIR]     default: ./pc-install (replaced if it exists)
#   VELDRIX_BUILD=DIR                         the build directory, default ./build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELDRIX_BUILD:-$root/build}
machine=${1:-$root/pc-install}

if [ ! -x "$build/veldrix-pc" ] || [ ! -d "$build/package" ]; then
  echo "demo-install: build first (./run.sh or cmake --build build); missing $build/veldrix-pc" >&2
  exit 1
fi
required=(VELDRIX.EXE SETTLER.EXE KEYSET.EXE WANDEL.EXE MORVANE.EXE FILEWARD.EXE LOCKON.COM
          LOCKOFF.COM VELDRIX.DOC "■■■■■■■■.BAT" "───Q7───.COM" "═══Q7═══.COM")
for name in "${required[@]}"; do
  if [ ! -e "$build/package/$name" ]; then
    echo "demo-install: the package is not complete: $name is missing from $build/package" >&2
    exit 1
  fi
done

rm -rf "$machine"
mkdir -p "$machine/A" "$machine/C/DOS"
cp "$build/package/"* "$machine/A/"
# DOS text: CR LF line ends.
printf '%s\r\n' \
  'PROMPT $P$G' \
  'PATH C:\DOS' \
  'SET TEMP=C:\DOS' \
  'ECHO Good morning. This is the old AUTOEXEC.BAT.' \
  'ECHO Have a nice day.' >"$machine/C/AUTOEXEC.BAT"
sed 's/$/\r/' "$root/scripts/demo-note.txt" >"$machine/C/NOTE.TXT"

echo "demo-install: a fresh PC in $machine; at the C:\\> prompt type A: and SETTLER"
exec "$build/veldrix-pc" --machine "$machine" boot

#!/usr/bin/env bash
# demo-install-lock.sh MACHINE_DIR: puts the boot lock into a simulated PC for trying it out.
# Copies VELDRIX.EXE, KEYSET.EXE, the cipher batch and both cipher programs from build/package
# into MACHINE_DIR/C/VDX, configures one key with the demo password VELDRIX by running KEYSET
# in the PC with piped keys, and puts the lines that start the lock at the head of C:\AUTOEXEC.BAT
# (the machine's own lines follow them). Then `build/veldrix-pc --machine MACHINE_DIR boot`.
# The build folder is ./build unless VELDRIX_BUILD names another.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 MACHINE_DIR" >&2
  exit 64
fi
machine=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELDRIX_BUILD:-$root/build}
package=$build/package
launcher=$build/veldrix-pc
password=VELDRIX

files=(VELDRIX.EXE KEYSET.EXE "■■■■■■■■.BAT" "───Q7───.COM" "═══Q7═══.COM")
for file in "${files[@]}"; do
  if [ ! -f "$package/$file" ]; then
    echo "$0: $package/$file is missing; build the package first" >&2
    exit 1
  fi
done
if [ ! -x "$launcher" ]; then
  echo "$0: $launcher is missing; build veldrix-pc first" >&2
  exit 1
fi

mkdir -p "$machine/C/VDX"
for file in "${files[@]}"; do
  cp "$package/$file" "$machine/C/VDX/"
done

# KEYSET runs with the installation directory current, as the installer starts it. A machine
# that already has the demo key is asked for it first.
keys="1$password\r$password\r"
if [ -f "$machine/C/VDX/PW1.DAT" ]; then
  keys="$password\r$keys"
fi
helper="$machine/C/VDXDEMO.BAT"
printf '@ECHO OFF\r\nCD\\VDX\r\nKEYSET\r\nCD\\\r\n' >"$helper"
status=0
printf "$keys" | VELDRIX_PC_CLOCK=virtual "$launcher" --machine "$machine" run VDXDEMO \
  >/dev/null || status=$?
rm -f "$helper"
if [ "$status" -ne 0 ]; then
  echo "$0: KEYSET ended with $status; the key was not configured" >&2
  exit 1
fi

# The lock's lines first, then the machine's own (without lock lines of an earlier run).
autoexec="$machine/C/AUTOEXEC.BAT"
lock_lines=$'@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n'
own=""
if [ -f "$autoexec" ]; then
  own=$(cat "$autoexec"; printf x)
  own=${own%x}
  own=${own#"$lock_lines"}
fi
printf '%s%s' "$lock_lines" "$own" >"$autoexec.new"
mv "$autoexec.new" "$autoexec"

echo "The boot lock is installed in $machine/C/VDX with one key, password $password."
echo "Start the PC with: $launcher --machine $machine boot"

#!/usr/bin/env bash
# The quick start's demo PC, as ./run.sh makes and boots it: made on first use, it boots into the
# boot lock; a wrong password sounds the alarm, the demo password VELDRIX lets AUTOEXEC.BAT go on
# to the prompt, and EXIT powers the PC off. A second boot uses the same machine.
# Usage: demo_pc_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
machine=$(mktemp -d)
trap 'rm -rf "$machine"' EXIT
export VELDRIX_BUILD=$build_dir VELDRIX_MACHINE=$machine/pc VELDRIX_PC_CLOCK=virtual
speaker=$machine/speaker.log
fail() {
  echo "demo PC: $*" >&2
  "$build_dir/veldrix-pc" --machine "$machine/pc" screen >&2 || true
  exit 1
}

printf 'wrong\rVELDRIX\rEXIT\r' | VELDRIX_PC_SPEAKER_LOG=$speaker "$source_dir/scripts/demo-pc.sh" \
  >/dev/null || fail "the first boot did not end with EXIT"
screen=$("$build_dir/veldrix-pc" --machine "$machine/pc" screen)
grep -q 'Type CD \\VDX to try FILEWARD' <<<"$screen" || fail "no greeting after the lock"
grep -q 'C:\\>EXIT' <<<"$screen" || fail "no prompt after the lock"
grep -q ' 150$' "$speaker" || fail "no alarm after the wrong password"
log=$(iconv -f CP437 -t UTF-8 "$machine/pc/C/VDX/VELDRIX.LOG")
grep -q 'Illegal Attempt Made' <<<"$log" || fail "no attempt record in the log"
grep -q 'Correct Password Entered!' <<<"$log" || fail "no correct-password line in the log"

printf 'VELDRIX\rEXIT\r' | "$source_dir/scripts/demo-pc.sh" >/dev/null ||
  fail "the second boot did not end with EXIT"
[ "$(grep -c 'System Access By Key # 1' < <(iconv -f CP437 -t UTF-8 "$machine/pc/C/VDX/VELDRIX.LOG"))" = 2 ] ||
  fail "the second boot did not use the same machine"
echo "demo PC: boots into the lock, the demo password opens it, the machine is kept"

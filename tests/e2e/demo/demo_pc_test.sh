#!/usr/bin/env bash
# The quick start's demo PC, as ./run.sh makes and boots it: made on first use, it boots into the
# boot lock; a wrong password sounds the alarm, the demo password VELDRIX lets AUTOEXEC.BAT go on
# to the prompt, and EXIT powers the PC off. A second boot uses the same machine: FILEWARD enciphers
# C:\NOTE.TXT and LOCKOFF turns the lock off, so the third boot goes to the prompt without it.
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
grep -q 'Type CD \\VDX, then FILEWARD (try the file C:\\NOTE.TXT)' <<<"$screen" ||
  fail "no greeting after the lock"
grep -q 'C:\\>EXIT' <<<"$screen" || fail "no prompt after the lock"
grep -q ' 150$' "$speaker" || fail "no alarm after the wrong password"
log=$(iconv -f CP437 -t UTF-8 "$machine/pc/C/VDX/VELDRIX.LOG")
grep -q 'Illegal Attempt Made' <<<"$log" || fail "no attempt record in the log"
grep -q 'Correct Password Entered!' <<<"$log" || fail "no correct-password line in the log"
cmp -s <(sed 's/$/\r/' "$source_dir/scripts/demo-note.txt") "$machine/pc/C/NOTE.TXT" ||
  fail "C:\\NOTE.TXT is not the demo note"

printf 'VELDRIX\rCD \\VDX\rFILEWARD\rC:\\NOTE.TXT\rLOCKOFF\rVELDRIX\rEXIT\r' |
  "$source_dir/scripts/demo-pc.sh" >/dev/null || fail "the second boot did not end with EXIT"
note=$machine/pc/C/NOTE.TXT
[ "$(head -c 1 "$note")" = $'\x1a' ] && ! grep -q 'FILEWARD' "$note" ||
  fail "FILEWARD did not encipher C:\\NOTE.TXT"
[ "$(grep -c 'System Access By Key # 1' < <(iconv -f CP437 -t UTF-8 "$machine/pc/C/VDX/VELDRIX.LOG"))" = 2 ] ||
  fail "the second boot did not use the same machine"

# The lock is off: the start goes on to the prompt, and nothing on the screen says it guards.
printf 'EXIT\r' | "$source_dir/scripts/demo-pc.sh" >/dev/null ||
  fail "the third boot did not end with EXIT"
screen=$("$build_dir/veldrix-pc" --machine "$machine/pc" screen)
grep -q 'C:\\>EXIT' <<<"$screen" || fail "no prompt with the lock off"
grep -q 'The VELDRIX demo PC' <<<"$screen" || fail "no greeting with the lock off"
! grep -q -i 'guards\|Enter Password' <<<"$screen" || fail "the lock or its line with the lock off"
echo "demo PC: boots into the lock, the demo password opens it, the machine is kept, FILEWARD" \
  "enciphers C:\\NOTE.TXT, and after LOCKOFF the start goes on without the lock"

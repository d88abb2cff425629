#!/usr/bin/env bash
# Makes the README's screenshot docs/lock.png from the real screen: a fresh simulated PC with the
# boot lock installed (scripts/demo-install-lock.sh) is started on the virtual clock until the
# lock waits at its password page, and the screen it leaves (`veldrix-pc screen --attrs`) is
# drawn as a VGA card shows it (scripts/screen_png.py).
#
#   scripts/screenshot.sh [OUT.png]     (default docs/lock.png)
#   VELDRIX_BUILD=DIR                   another build than ./build (it needs veldrix-pc and the package)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/lock.png}
build=${VELDRIX_BUILD:-build}
font=/usr/share/consolefonts/Uni2-VGA16.psf.gz
[ -f "$font" ] || { echo "screenshot: $font is missing (scripts/setup.sh)"; exit 1; }
[ -x "$build/veldrix-pc" ] || { echo "screenshot: $build/veldrix-pc is missing; build first (./run.sh)"; exit 1; }

machine=$(mktemp -d)
trap 'rm -rf "$machine"' EXIT
mkdir -p "$machine/C"
printf '%s\r\n' 'PROMPT $P$G' > "$machine/C/AUTOEXEC.BAT"
VELDRIX_BUILD="$build" ./scripts/demo-install-lock.sh "$machine" >/dev/null
# No keys: the lock shows its first start's splash, then the password page, where the end of
# the keyboard input powers the PC off (exit status 124); the screen stays as it was.
status=0
VELDRIX_PC_CLOCK=virtual "$build/veldrix-pc" --machine "$machine" boot </dev/null >/dev/null \
  2>"$machine/boot.err" || status=$?
[ "$status" -eq 124 ] || { echo "screenshot: the PC ended with $status, not at a key read"; cat "$machine/boot.err"; exit 1; }
screen=$("$build/veldrix-pc" --machine "$machine" screen --attrs)
grep -q "Enter Password" <<<"$screen" || { echo "screenshot: no password page:"; echo "$screen"; exit 1; }
mkdir -p "$(dirname "$out")"
python3 scripts/screen_png.py "$out" --font "$font" <<<"$screen"
echo "screenshot: $out"

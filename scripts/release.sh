#!/usr/bin/env bash
# Makes the release files in build/release from the genuine DOS build and the version in VERSION:
# the package floppy, the package as a DOS zip, the FreeDOS package, a DOSBox-X set-up and
# SHA256SUMS (scripts/make_release.py says what each holds). --check then checks them
# (tests/release), the DOSBox-X set-up in js-dos's DOSBox-X when the browser page's packages are
# installed. VELDRIX_JOBS sets the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in cmake ninja clang++ ld.lld llvm-objcopy mformat mcopy zip unzip python3 pytest; do
  command -v "$tool" >/dev/null ||
    { echo "release: $tool is missing (scripts/setup.sh release)"; exit 1; }
done

echo "== DOS package (build/dos/package, floppy image build/dos/veldrix_144.img)"
./scripts/dos-build.sh dos
echo "== release files of VELDRIX $(cat VERSION) (build/release)"
python3 -m scripts.make_release --dos-build build/dos --out build/release
if [ "${1:-}" = "--check" ]; then
  echo "== release checks"
  ./scripts/pytest.sh tests/release 0
  # The DOSBox-X set-up runs in js-dos's DOSBox-X, which comes with the browser page's packages.
  if [ -d web/node_modules/puppeteer-core ] && command -v chromium >/dev/null; then
    CHROMIUM="$(command -v chromium)" node --test tests/release/dosbox_x_test.mjs
  else
    echo "release: the DOSBox-X set-up was not run (web/node_modules or chromium is missing:" \
      "scripts/web-build.sh and scripts/setup.sh web-test give them)"
  fi
fi

#!/usr/bin/env bash
# Builds the browser page in build/web/site from the genuine DOS build: installs js-dos from the
# pinned web/package-lock.json (when web/node_modules is missing or older than the lock), builds
# the DOS package (build/dos) and the DOSBox test package (build/dos-dosbox, whose KEYSET writes
# the demo key's files in DOSBox headless), then makes the page, its bundles and the manual.
# The release files in build/release (./run.sh --release), when there, are offered for download.
# The folder works from any static host: nothing in it is fetched from elsewhere.
# VELDRIX_JOBS sets the builds' parallel jobs (6 unless it says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in node npm python3 dosbox cmake ninja clang++ ld.lld llvm-objcopy mformat mcopy; do
  command -v "$tool" >/dev/null || { echo "web-build: $tool is missing (scripts/setup.sh)"; exit 1; }
done

if [ ! -f web/node_modules/.package-lock.json ] ||
   [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  echo "== npm packages of the page (web/node_modules)"
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi

echo "== DOS package (build/dos) and DOSBox test package (build/dos-dosbox)"
VELDRIX_JOBS=${VELDRIX_JOBS:-6} ./scripts/dos-build.sh dos dos-dosbox >/dev/null

echo "== the page (build/web/site)"
release=()
if [ -d build/release ]; then
  release=(--release build/release)
fi
python3 -m web.make_site --dos-build build/dos --keyset-build build/dos-dosbox --out build/web/site \
  "${release[@]}"

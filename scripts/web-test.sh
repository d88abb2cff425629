#!/usr/bin/env bash
# Builds the browser page, checks the types its server (web/serve.py) gives each file, and runs
# its test in Debian's chromium, headless. The screenshots of
# the pages it passes through are kept in build/web/test-artefacts.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/web-build.sh
echo "== the page's server"
./scripts/pytest.sh tests/web 0
command -v chromium >/dev/null || { echo "web-test: chromium is missing (scripts/setup.sh)"; exit 1; }
rm -rf build/web/test-artefacts
echo "== browser test (headless chromium)"
CHROMIUM="$(command -v chromium)" node --test tests/web/browser_test.mjs
echo "web-test: screenshots in build/web/test-artefacts"

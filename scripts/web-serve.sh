#!/usr/bin/env bash
# Builds the browser page and serves it on 127.0.0.1 (port 8000, or VELDRIX_WEB_PORT) until
# Ctrl-C, the manual VELDRIX.DOC as CP437 text (web/serve.py). Any static web server will do as
# well: the page is plain files in build/web/site.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/web-build.sh
port="${VELDRIX_WEB_PORT:-8000}"
echo "VELDRIX in a browser: open http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec python3 -m web.serve --port "$port" --directory build/web/site

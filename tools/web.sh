#!/usr/bin/env bash
# Play in a browser: sets up (Debian's emscripten and Chromium, the libraries
# built once for WebAssembly from Debian's source packages into
# build/web-deps), builds the web target into build/web/site and serves it
# on 127.0.0.1, printing the address to open.
#   tools/web.sh [--build-only] [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
[ "${1:-}" = "--build-only" ] && { serve=0; shift; }
port=${1:-8080}
bash tools/web/setup.sh
bash tools/web/build-deps.sh
# emcc's JavaScript optimiser finds its parser among Debian's Node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/web -j "${GYRIX_WEB_JOBS:-$(nproc)}"
[ "$serve" = 1 ] || exit 0
exec python3 tools/web/serve.py build/web/site "$port"

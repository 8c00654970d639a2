#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tessary.
#   ./run.sh [files or folders]     the desktop program with these inputs
#   ./run.sh --convert ARGS...      the command-line converter
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

# Said before anything is installed or built.
if [ "${1:-}" != "--convert" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: start the desktop program under Xvfb with" \
    "'xvfb-run -a ./run.sh [files or folders]' (Debian package xvfb)," \
    "or use './run.sh --convert' for the command line." >&2
  exit 1
fi

"$root/scripts/install-deps"
"$root/scripts/configure" "$root" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
bin="$root/build/bin"

if [ "${1:-}" = "--convert" ]; then
  shift
  exec "$bin/tessary-convert" "$@"
fi
exec "$bin/tessary" "$@"

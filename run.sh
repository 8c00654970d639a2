#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tessary.
#   ./run.sh [files or folders]     the desktop program with these inputs
#   ./run.sh --convert ARGS...      the command-line converter
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
bin="$root/build/bin"

if [ "${1:-}" = "--convert" ]; then
  shift
  exec "$bin/tessary-convert" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the desktop program needs one. Use ./run.sh --convert for the command line." >&2
  exit 1
fi
exec "$bin/tessary" "$@"

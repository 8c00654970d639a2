#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps

jobs=$(nproc)
build() {
  local dir=$1; shift
  scripts/configure . "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== normal build"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build --output-on-failure -j "$jobs"
if [ -x build/bin/tessary-convert ]; then
  echo "== benchmark smoke run"
  bench/run --quick
fi

echo "== sanitizer build"
build build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSARY_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE no-sanitizer

echo "== fuzz targets (clang, libFuzzer, ASan, UBSan), 20 s each in parallel"
fuzz/run --time 20

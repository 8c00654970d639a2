#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a build of the core and the
# command-line programs with ThreadSanitizer.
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

echo "== thread sanitizer build (core, command line; no desktop program)"
build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_TSAN=ON -DTESSARY_GUI=OFF
# Every process the tests start writes its reports here, so that a report fails the step even
# where a test does not look at the exit status of the program it runs.
reports=$(mktemp -d)
status=0
TSAN_OPTIONS="log_path=$reports/report second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -LE no-sanitizer || status=$?
if compgen -G "$reports/report.*" >/dev/null; then
  cat "$reports"/report.*
  echo "ThreadSanitizer reported the races above"
  status=1
fi
rm -rf "$reports"
[ "$status" -eq 0 ] || exit "$status"

echo "== fuzz targets (clang, libFuzzer, ASan, UBSan), 20 s each in parallel"
fuzz/run --time 20

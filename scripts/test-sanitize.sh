#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UBSan into
# build-sanitize/ (or $SANITIZE_BUILD_DIR) and runs the whole test suite there
# (under Xvfb when there is no display). The first sanitizer report aborts the
# process that made it, which fails its test; a program started by an
# end-to-end test that aborts fails that test too. Leak detection is off: the
# design keeps its objects for the program's life and the GL driver frees
# nothing at exit. Options already in ASAN_OPTIONS / UBSAN_OPTIONS come last
# and win.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/install-deps.sh"
BUILD_DIR="$build" "$root/scripts/build.sh" -DSORVANE_SANITIZE=ON -DSORVANE_BENCHMARKS=OFF
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build"
exec "$root/scripts/with-display.sh" ctest --output-on-failure -j"$(nproc)" "$@"

#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): the targets named as
# arguments (e.g. sorvane), or everything, tests included, when none is named.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

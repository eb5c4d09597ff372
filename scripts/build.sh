#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR). Arguments that start with
# "-" go to the configure step (e.g. -DSORVANE_SANITIZE=ON); the others name
# the targets to build (e.g. sorvane). With no target named, everything is
# built, tests included.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
options=()
targets=()
for a in "$@"; do
  if [[ "$a" == -* ]]; then options+=("$a"); else targets+=(--target "$a"); fi
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

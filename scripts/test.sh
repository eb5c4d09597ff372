#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (under Xvfb
# when there is no display). Every test works in a fresh folder of a temporary directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
exec "$root/scripts/with-display.sh" ctest --output-on-failure -j"$(nproc)" "$@"

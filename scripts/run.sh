#!/usr/bin/env bash
# Installs what is missing, builds the design tool alone (no tests), and starts
# it (under Xvfb when there is no display). Run it from the folder the tool
# should write to.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" sorvane
exec "$root/scripts/with-display.sh" "${BUILD_DIR:-$root/build}/sorvane" "$@"

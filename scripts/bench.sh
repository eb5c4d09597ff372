#!/usr/bin/env bash
# Builds the benchmarks in Release (into build-release/, or $BENCH_BUILD_DIR)
# and runs them in a real GL context (under Xvfb when there is no display),
# from a temporary folder that takes the files an edit writes. The program is
# pinned to one core: BENCH_CPU (default 1) names it, BENCH_CPU= leaves it free.
# Extra arguments go to the program, e.g. --benchmark_filter=ComputeLic.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build-release}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"${BENCH_JOBS:-4}" --target sorvane-bench
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
pin=()
cpu="${BENCH_CPU-1}"
[ -n "$cpu" ] && pin=(taskset -c "$cpu")
"$root/scripts/with-display.sh" "${pin[@]}" "$build/bench/sorvane-bench" "$@"

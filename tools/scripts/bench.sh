#!/usr/bin/env bash
# Builds and runs the processBlock benchmark (Release); extra arguments go to Google Benchmark.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"
oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" libbenchmark-dev

build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOXBLOOM_BUILD_TESTS=OFF -DOXBLOOM_BUILD_BENCH=ON
cmake --build "$build" --target oxbloom_bench -j "$(nproc)"
"$build/bench/oxbloom_bench" --benchmark_min_time=0.5 "$@"

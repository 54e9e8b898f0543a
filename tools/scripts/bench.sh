#!/usr/bin/env bash
# Builds and runs the benchmarks (Release): processBlock across rates and block sizes, then the
# editor's opening time, instantiation time and resident memory in a private X server, and the
# module's file size. Extra arguments go to Google Benchmark.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"
oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" libbenchmark-dev libspng-dev xvfb xauth
oxbloom_use_ccache "$root"

build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOXBLOOM_BUILD_TESTS=OFF -DOXBLOOM_BUILD_BENCH=ON \
    -DOXBLOOM_FORMATS=VST3
cmake --build "$build" --target oxbloom_bench oxbloom_editor_bench Oxbloom_VST3 -j "$(nproc)"

"$build/bench/oxbloom_bench" --benchmark_min_time=0.5 "$@"
"$root/tools/scripts/xvfb-run.sh" "$build/bench/oxbloom_editor_bench" "$@"
echo
echo "VST3 module size:"
du -b "$build"/source/Oxbloom_artefacts/Release/VST3/tessaly-oxbloom.vst3/Contents/*/tessaly-oxbloom.so

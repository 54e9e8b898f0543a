#!/usr/bin/env bash
# Builds the benchmarks in the release tree (the bench preset) and runs them: processBlock across
# rates and block sizes, then the editor's opening time, instantiation time and resident memory
# in a private X server, and the module's file size. Extra arguments go to Google Benchmark.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"
oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_TEST_PACKAGES[@]}" libspng-dev
oxbloom_build_environment "$root"
(cd "$root" && cmake --workflow --preset bench)

build="$root/build-tests"
"$build/bench/oxbloom_bench" --benchmark_min_time=0.5 "$@"
"$build/bench/oxbloom_preset_bench" "$@"
"$root/tools/scripts/xvfb-run.sh" "$build/bench/oxbloom_editor_bench" "$@"
echo
echo "VST3 module size:"
du -b "$build"/source/Oxbloom_artefacts/Release/VST3/tessaly-oxbloom.vst3/Contents/*/tessaly-oxbloom.so

#!/usr/bin/env bash
# Fuzzes the saved-state reader for longer than the test suite does:
#   tools/scripts/fuzz.sh [SECONDS]   (default 600), keeping its corpus in build-fuzz/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"
oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
oxbloom_use_ccache "$root"

fuzz="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOXBLOOM_SANITIZER=fuzzer -DOXBLOOM_BUILD_WIDGETS=OFF -DOXBLOOM_BUILD_BENCH=OFF -DOXBLOOM_FORMATS=VST3
cmake --build "$fuzz" --target oxbloom_state_fuzzer -j "$(nproc)"

seeds="$fuzz/tests/fuzz/seeds"
corpus="$fuzz/tests/fuzz/corpus"
mkdir -p "$corpus"
OXBLOOM_WRITE_SEEDS="$seeds" "$fuzz/tests/fuzz/oxbloom_state_fuzzer"
cd "$fuzz/tests/fuzz"
./oxbloom_state_fuzzer -max_total_time="${1:-600}" -max_len=4096 -rss_limit_mb=2048 \
    -malloc_limit_mb=16 -timeout=10 -print_final_stats=1 "$corpus" "$seeds"

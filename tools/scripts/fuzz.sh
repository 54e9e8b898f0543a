#!/usr/bin/env bash
# Fuzzes for longer than the test suite does, keeping the corpus in build-fuzz/:
#   tools/scripts/fuzz.sh [SECONDS] [state|picture]   (default 600 s of the saved-state reader)
# state: arbitrary bytes as a saved state; picture: the editor's PNG reader against libpng's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"
oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev libgtest-dev
oxbloom_use_ccache "$root"

seconds="${1:-600}"
target="${2:-state}"
case "$target" in
    state) options=(-max_len=4096 -malloc_limit_mb=16) seeds=seeds corpus=corpus ;;
    picture) options=(-max_len=65536 -malloc_limit_mb=128) seeds=picture-seeds corpus=picture-corpus ;;
    *) echo "usage: $0 [SECONDS] [state|picture]" >&2; exit 2 ;;
esac

# The same build the test command's address-sanitizer step makes: one compile of JUCE carries
# the sanitizers and libFuzzer's coverage.
fuzz="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOXBLOOM_SANITIZER=address,undefined,fuzzer -DOXBLOOM_BUILD_WIDGETS=OFF \
    -DOXBLOOM_BUILD_BENCH=OFF -DOXBLOOM_FORMATS=VST3
cmake --build "$fuzz" --target "oxbloom_${target}_fuzzer" -j "$(nproc)"

cd "$fuzz/tests/fuzz"
mkdir -p "$corpus"
OXBLOOM_WRITE_SEEDS="$PWD/$seeds" "./oxbloom_${target}_fuzzer"
"./oxbloom_${target}_fuzzer" -max_total_time="$seconds" "${options[@]}" -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 "$corpus" "$seeds"

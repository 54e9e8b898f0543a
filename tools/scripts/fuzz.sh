#!/usr/bin/env bash
# Fuzzes for longer than the test suite does, in the address-sanitizer tree (the fuzz preset),
# keeping the corpus in build-asan/tests/fuzz/:
#   tools/scripts/fuzz.sh [SECONDS] [state|picture|input|preset]   (default 600 s of the state reader)
# state: arbitrary bytes as a saved state; picture: the editor's PNG readers (whole pictures and
# film strips) against libpng's;
# input: arbitrary bytes as an input file of the renderer; preset: arbitrary bytes as a user
# preset file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"
oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_TEST_PACKAGES[@]}"
oxbloom_build_environment "$root"

seconds="${1:-600}"
extra=()
target="${2:-state}"
case "$target" in
    state) options=(-max_len=4096 -malloc_limit_mb=16) seeds=seeds corpus=corpus ;;
    picture) options=(-max_len=65536 -malloc_limit_mb=128) seeds=picture-seeds corpus=picture-corpus ;;
    input) options=(-max_len=16384 -malloc_limit_mb=64) seeds=input-seeds corpus=input-corpus
        extra=("$root/tests/fuzz/input-regressions") ;;
    preset) options=(-max_len=4096 -malloc_limit_mb=16) seeds=preset-seeds corpus=preset-corpus ;;
    *) echo "usage: $0 [SECONDS] [state|picture|input|preset]" >&2; exit 2 ;;
esac
(cd "$root" && cmake --workflow --preset fuzz)

cd "$root/build-asan/tests/fuzz"
mkdir -p "$corpus"
OXBLOOM_WRITE_SEEDS="$PWD/$seeds" "./oxbloom_${target}_fuzzer"
"./oxbloom_${target}_fuzzer" -max_total_time="$seconds" "${options[@]}" -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 "$corpus" "$seeds" "${extra[@]}"

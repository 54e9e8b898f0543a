#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite, then runs the
# thread-safety tests again under ThreadSanitizer. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_TEST_PACKAGES[@]}"

jobs="$(nproc)"
build="$root/build-tests"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

# The in-process suite again under ThreadSanitizer, built without the widgets and benchmarks
# to keep CI short.
tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOXBLOOM_SANITIZER=thread \
    -DOXBLOOM_BUILD_WIDGETS=OFF -DOXBLOOM_BUILD_BENCH=OFF
cmake --build "$tsan" --target oxbloom_tests -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$tsan" --output-on-failure -j "$jobs" --timeout 900 -E '^(Host|host_|oxbloom_host_tests)'

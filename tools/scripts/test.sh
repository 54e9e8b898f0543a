#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite; then runs the
# in-process and editor suites again under ThreadSanitizer, the whole suite again under Address-,
# Leak- and UndefinedBehaviorSanitizer, and the saved-state fuzzer for a fixed number of
# executions. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_TEST_PACKAGES[@]}"
oxbloom_use_ccache "$root"

jobs="$(nproc)"
in_process='^(Parameters|Lifecycle|State|Chain|DriveStage|NoiseGenerator|Concurrency|OddHosts|EditorLayout|EditorSize|EditorWindow|EditorConcurrency|PictureDecoder)\.'

# 1. Everything, in Release.
build="$root/build-tests"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

# 2. Data races: ThreadSanitizer.
tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOXBLOOM_SANITIZER=thread \
    -DOXBLOOM_BUILD_WIDGETS=OFF -DOXBLOOM_BUILD_BENCH=OFF -DOXBLOOM_FORMATS=VST3
cmake --build "$tsan" --target oxbloom_tests oxbloom_editor_tests -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$tsan" --output-on-failure -j "$jobs" --timeout 900 -R "$in_process"

# 3. Memory errors, leaks and undefined behaviour, over the whole suite: the plug-in, host,
#    renderer and LV2 bundle are built with the sanitizers, and the programs the tests start
#    (oxbloom-host, oxbloom-render) inherit the options below, so a report in one of them fails
#    its test; the exit code 86 cannot pass for one of their own. The X libraries stay loaded so
#    that LeakSanitizer can symbolise what they allocate; Xvfb, xwd and convert load them too,
#    which changes nothing for them.
asan="$root/build-asan"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOXBLOOM_SANITIZER=address,undefined \
    -DOXBLOOM_BUILD_WIDGETS=ON -DOXBLOOM_BUILD_BENCH=OFF -DOXBLOOM_FORMATS="VST3;LV2"
cmake --build "$asan" -j "$jobs"
x_libs="$(oxbloom_x_libraries)"
ASAN_OPTIONS="detect_leaks=1 verify_asan_link_order=0 exitcode=86" \
LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
LD_PRELOAD="$x_libs" \
    ctest --test-dir "$asan" --output-on-failure -j "$jobs" --timeout 900

# 4. Hostile saved state: libFuzzer (clang) for a fixed budget of executions.
fuzz="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOXBLOOM_SANITIZER=fuzzer -DOXBLOOM_BUILD_WIDGETS=OFF -DOXBLOOM_BUILD_BENCH=OFF -DOXBLOOM_FORMATS=VST3
cmake --build "$fuzz" --target oxbloom_state_fuzzer -j "$jobs"
ctest --test-dir "$fuzz" --output-on-failure --timeout 1200 -R '^state_fuzzer'

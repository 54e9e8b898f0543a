#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite; then runs the
# in-process, editor and parallel-instance suites again under ThreadSanitizer, the whole suite
# again under Address-, Leak- and UndefinedBehaviorSanitizer together with the saved-state and
# picture fuzzers for a fixed number of executions, the aarch64 cross build with its tests in
# qemu, and the Windows x64 cross build with its tests under Wine. Prints how long each step
# took; exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

jobs="$(nproc)"
timings=()
step() {
    local name="$1" start=$SECONDS
    shift
    echo "=== $name"
    "$@"
    timings+=("$(printf '%-16s %4d s' "$name" $((SECONDS - start)))")
}

install_packages() {
    oxbloom_add_arm64_architecture
    oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_TEST_PACKAGES[@]}" \
        "${OXBLOOM_ARM64_PACKAGES[@]}" "${OXBLOOM_WINDOWS_PACKAGES[@]}"
}

# 1. Everything, in Release.
release() {
    local build="$root/build-tests"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
}

# 2. Data races: ThreadSanitizer, over the tests that run the plug-in's code in this process.
#    This build runs the engine on the SIMD layer's scalar path, which races no differently, so
#    the same fixtures and reference comparison also prove that path gives the same bits.
thread_sanitizer() {
    local build="$root/build-tsan"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOXBLOOM_SANITIZER=thread \
        -DOXBLOOM_BUILD_WIDGETS=OFF -DOXBLOOM_BUILD_BENCH=OFF -DOXBLOOM_FORMATS=VST3 \
        -DOXBLOOM_SCALAR_LANES=ON
    cmake --build "$build" --target oxbloom_tests oxbloom_editor_tests oxbloom_parallel_tests \
        -j "$jobs"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900 -L in_process
}

# 3. Memory errors, leaks and undefined behaviour, over the whole suite: the plug-in, host,
#    renderer and LV2 bundle are built with the sanitizers, and the programs the tests start
#    (oxbloom-host, oxbloom-render) inherit the options below, so a report in one of them fails
#    its test; the exit code 86 cannot pass for one of their own. The X libraries stay loaded so
#    that LeakSanitizer can symbolise what they allocate; Xvfb, xwd and convert load them too,
#    which changes nothing for them.
#    The same build (clang's, which carries libFuzzer's coverage) runs the saved-state fuzzer and
#    the picture fuzzer (the editor's PNG reader against libpng's) for a fixed budget of
#    executions each, from corpora of real saved states and small PNGs.
address_sanitizer() {
    local build="$root/build-asan"
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DOXBLOOM_SANITIZER=address,undefined,fuzzer -DOXBLOOM_BUILD_WIDGETS=ON \
        -DOXBLOOM_BUILD_BENCH=OFF -DOXBLOOM_FORMATS="VST3;LV2"
    cmake --build "$build" -j "$jobs"
    ASAN_OPTIONS="detect_leaks=1 exitcode=86" \
    LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
    LD_PRELOAD="$(oxbloom_x_libraries)" \
        ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
}

# 4. 64-bit ARM: the cross build, and in qemu the in-process suite (the engine against the
#    reference engine, the sound and state fixtures, parameters, state, concurrency), the LV2
#    loaded by JUCE's LV2 hosting and its data, the modules' exports, and the arm64 .deb: unpacked,
#    its renderer renders the demo through its VST3, and lintian is clean; its presets and LV2
#    data must equal the release step's. The x86-64 steps cover the rest (the editor, the host
#    tool's and the renderer's own tests) for code that does not depend on the machine.
arm64() {
    local build="$root/build-arm64"
    "$root/tools/scripts/build-arm64.sh" Oxbloom_All oxbloom-render oxbloom-host oxbloom_presets \
        oxbloom_package_files oxbloom_tests oxbloom_lv2_tests
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 -L in_process
    ctest --test-dir "$build" --output-on-failure --timeout 900 \
        -R '^(Lv2[A-Za-z]*\.|lv2_data_|plugin_modules_export|host_tool_scans|package_installs)'
    # What the aarch64 programs wrote at build time is byte for byte what the x86-64 ones wrote:
    # the factory presets (VST3 presets hold saved states) and the LV2 data.
    local lv2=source/Oxbloom_artefacts/Release/LV2/tessaly-oxbloom.lv2
    diff -r "$root/build-tests/presets" "$build/presets"
    diff -r -x '*.so' "$root/build-tests/$lv2" "$build/$lv2"
    echo "the aarch64 build's presets and LV2 data are those of the x86-64 build"
}

# 5. Windows x64: the MinGW-w64 cross build, and under Wine the in-process suite (the engine
#    against the reference engine, the Windows sound digests, the state fixtures, parameters,
#    state), the host tests through the Windows VST3 (class-ID bytes, version resource), the host
#    tool's scenes, the renderer's demo, states exchanged both ways with the release step's Linux
#    build, the binaries' exports and imports, and the installer and zip. Its presets must equal
#    the release step's byte for byte.
windows() {
    local build="$root/build-windows"
    OXBLOOM_LINUX_BUILD="$root/build-tests" "$root/tools/scripts/build-windows.sh"
    "$root/cmake/wine-run.sh" --session "$build/wine" \
        ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
    diff -r "$root/build-tests/presets/vst3" "$build/presets/vst3"
    echo "the Windows build's presets are those of the Linux build"
}

step packages install_packages
oxbloom_use_ccache "$root"
step release release
step thread-sanitizer thread_sanitizer
step address-sanitizer address_sanitizer
step arm64 arm64
step windows windows

echo "=== all passed"
printf '%s\n' "${timings[@]}"

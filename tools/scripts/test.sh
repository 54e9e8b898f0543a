#!/usr/bin/env bash
# Installs what the tests need, then runs every build tree's workflow preset (CMakePresets.json
# says what each builds and tests) and the checks no preset can state. Prints how long each step
# took; exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"
cd "$root"

timings=()
step() {
    local name="$1" start=$SECONDS
    shift
    echo "=== $name"
    "$@"
    timings+=("$(printf '%-18s %4d s' "$name" $((SECONDS - start)))")
}
workflow() { cmake --workflow --preset "$1"; }

install_packages() {
    oxbloom_add_arm64_architecture
    oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_TEST_PACKAGES[@]}" \
        "${OXBLOOM_ARM64_PACKAGES[@]}" "${OXBLOOM_WINDOWS_PACKAGES[@]}"
}

# 1. Everything, in Release: the plug-in through real host paths, the editor's pixels, the
#    widgets, the renderer, the presets, the packages and lintian. The cross builds take their
#    factory presets, LV2 data and manual page from this tree.
release() { workflow release; }

# 2. Data races: ThreadSanitizer over the in-process tests, on the engine's scalar path (not the
#    single-threaded picture comparisons, which every other tree runs).
thread_sanitizer() { workflow tsan; }

# 3. Memory errors, leaks and undefined behaviour over the whole suite, and the fuzzers for a
#    fixed number of runs. The programs the tests start inherit the options of the test preset,
#    so a report in one of them fails its test. The X libraries stay loaded so that
#    LeakSanitizer can symbolise what they allocate.
address_sanitizer() { LD_PRELOAD="$(oxbloom_x_libraries)" workflow asan; }

# 4. 64-bit ARM: the cross build, and in qemu the tests whose code depends on the machine (the
#    in-process suite, the LV2 bundle, the modules' exports, the .deb, and what it packages from
#    the native build, written again).
arm64() { workflow arm64; }

# 5. Windows x64: the static libraries (built once into OXBLOOM_WINDOWS_DEPS), then the
#    MinGW-w64 cross build and, under Wine with one X server for every program, its whole suite.
windows_libraries() { "$root/tools/scripts/build-windows-deps.sh"; }
windows() { "$root/cmake/wine-run.sh" --session build-windows/wine cmake --workflow --preset windows; }

step packages install_packages
oxbloom_build_environment "$root"
oxbloom_use_windows_deps
step release release
step thread-sanitizer thread_sanitizer
step address-sanitizer address_sanitizer
step arm64 arm64
step windows-libraries windows_libraries
step windows windows

echo "=== all passed"
printf '%s\n' "${timings[@]}"

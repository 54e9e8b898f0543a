#!/usr/bin/env bash
# Regenerates tests/fixtures/ (the pinned sound digests and reference samples, the raw saved
# states and the renderer's VST3 preset) from the code as it is now, then the aarch64 digests
# (sound/digests-aarch64.txt) from the aarch64 cross build, run in qemu, and the Windows digests
# (sound/digests-x86_64-windows.txt) from the Windows cross build, run under Wine; those steps
# print how far each case's sound there is from the x86-64 Linux one. Only for a deliberate change of sound or
# saved state: raise the version and say what changed in CHANGELOG.md.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages "${OXBLOOM_BUILD_PACKAGES[@]}" "${OXBLOOM_TEST_PACKAGES[@]}"
oxbloom_use_ccache "$root"

build="$root/build-tests"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target oxbloom_write_fixtures oxbloom-render -j "$(nproc)"
"$build/tests/oxbloom_write_fixtures" "$build/tools/render/oxbloom-render"

"$root/tools/scripts/build-arm64.sh" oxbloom_write_fixtures
qemu-aarch64 -L / "$root/build-arm64/tests/oxbloom_write_fixtures" --sound-only

"$root/tools/scripts/build-windows.sh" oxbloom_write_fixtures
"$root/cmake/wine-run.sh" "$root/build-windows/tests/oxbloom_write_fixtures.exe" --sound-only
git -C "$root" status --short -- tests/fixtures

#!/usr/bin/env bash
# Builds the static libraries the Windows x64 build links (tools/windows-libraries: what each is
# for, and how it is built) into OXBLOOM_WINDOWS_DEPS, by default
# ~/.cache/tessaly-oxbloom/mingw64.
# PREFIX/.complete records the key of a finished build: the library build's files, the toolchain
# and what the Windows trees add to it, and the versions of Debian's source packages. A run whose
# key matches does nothing; any other run rebuilds the prefix anew.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/scripts/packages.sh"

oxbloom_ensure_packages "${OXBLOOM_WINDOWS_PACKAGES[@]}"
oxbloom_enable_source_packages
oxbloom_build_environment "$root"
oxbloom_use_windows_deps
prefix="$OXBLOOM_WINDOWS_DEPS"
libraries="$root/tools/windows-libraries"

# Each library's folder name and Debian source package, as the library build names them.
sources="$(sed -n 's/^library(\([^ ]*\) \([^ )]*\).*/\1 \2/p' "$libraries/CMakeLists.txt")"

key="$({
    find "$libraries" -type f | sort | xargs cat
    cat "$root/cmake/x86_64-w64-mingw32.cmake" "$root/cmake/WindowsBuild.cmake" \
        "$root/cmake/static-pkg-config.sh" "$root/tests/windows/pe_check.sh"
    cut -d ' ' -f 2 <<<"$sources" | xargs -n 1 apt-cache showsrc --only-source | grep '^Version:'
} | sha256sum | cut -d ' ' -f 1)"
if [ -f "$prefix/.complete" ] && [ "$(head -n 1 "$prefix/.complete")" = "$key" ]; then
    echo "$prefix: up to date"
    exit 0
fi

# Removes only what this script made: a prefix it finished or began (.building).
if [ -n "$(ls -A "$prefix" 2>/dev/null)" ] && [ ! -e "$prefix/.complete" ] && [ ! -e "$prefix/.building" ]; then
    echo "$prefix is not empty and was not made by this script: remove it, or choose another" >&2
    exit 1
fi
# The build folder beside the prefix keeps compiler paths the same from one run to the next, so
# ccache finds its earlier results.
rm -rf "$prefix" "$prefix.build"
mkdir -p "$prefix"
touch "$prefix/.building"
# The sources first, all at once: downloading waits on the network, not on the cores.
while read -r name package; do
    "$libraries/fetch-source.sh" "$package" "$prefix.build/src/$name" &
done <<<"$sources"
for job in $(jobs -p); do
    wait "$job"
done
(cd "$libraries" && cmake --workflow --preset windows-libraries)

rm "$prefix/.building"
{
    echo "$key"
    for source in "$prefix.build"/src/*/; do
        echo "$(basename "$source") $(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)"
    done
} >"$prefix/.complete"
rm -rf "$prefix.build"
tail -n +2 "$prefix/.complete"
echo "$prefix: done"

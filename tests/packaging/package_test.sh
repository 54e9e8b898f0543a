#!/usr/bin/env bash
# Builds the packages from an already built tree, unpacks the .deb into a scratch root
# (dpkg-deb -x), scans the unpacked VST3 with the host tool, renders the demo with the unpacked
# renderer (which loads the unpacked VST3 beside it), reads both manual pages with man -l, and
# runs lintian, which must report neither errors nor warnings. A cross build's programs run in
# its emulator.
#   package_test.sh BUILD_DIR OXBLOOM_HOST VERSION DEB_ARCH VST3_MACHINE_FOLDER [EMULATOR...]
set -euo pipefail
build="$1" host="$2" version="$3" arch="$4" machine="$5"
shift 5
emulator=("$@")
run() { "${emulator[@]}" "$@"; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > cpack.log) \
    || { cat "$scratch/cpack.log"; exit 1; }
deb="$scratch/out/tessaly-oxbloom_${version}_${arch}.deb"
tarball="$scratch/out/tessaly-oxbloom_${version}_${arch}.tar.gz"
[ -f "$deb" ] && [ -f "$tarball" ] || { ls -l "$scratch/out"; exit 1; }

dpkg-deb -x "$deb" "$scratch/root"
root="$scratch/root"
for path in usr/lib/vst3/tessaly-oxbloom.vst3 usr/lib/lv2/tessaly-oxbloom.lv2/manifest.ttl \
    usr/lib/lv2/tessaly-oxbloom-presets.lv2/manifest.ttl usr/bin/tessaly-oxbloom \
    usr/bin/oxbloom-render "usr/share/vst3/presets/Tessaly DSP/Oxbloom/Worn Vinyl.vstpreset" \
    usr/share/applications/tessaly-oxbloom.desktop \
    usr/share/icons/hicolor/256x256/apps/tessaly-oxbloom.png \
    usr/share/doc/tessaly-oxbloom/copyright usr/share/doc/tessaly-oxbloom/changelog.gz; do
    [ -e "$root/$path" ] || { echo "missing from the package: /$path"; exit 1; }
done

# The tarball holds the same tree, under one top folder.
diff <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||; s|/$||' | grep -v '^$' | sort) \
    <(tar -tzf "$tarball" | sed 's|^[^/]*/||; s|/$||' | grep -v '^$' | sort) \
    || { echo "the tarball and the .deb hold different files"; exit 1; }

run "$host" scan "$root/usr/lib/vst3/tessaly-oxbloom.vst3" | tee "$scratch/scan.txt"
grep -q "plug-in:  Oxbloom by Tessaly DSP, version $version, category Fx" "$scratch/scan.txt"

run "$root/usr/bin/oxbloom-render" --version | grep -qx "oxbloom-render $version"
run "$root/usr/bin/oxbloom-render" --demo "$scratch/demo.wav" | tee "$scratch/render.txt"
grep -q "through Oxbloom" "$scratch/render.txt"
[ -s "$scratch/demo.wav" ]

# It is the unpacked VST3 the renderer loads: with that one broken, the render fails and names it.
module="$root/usr/lib/vst3/tessaly-oxbloom.vst3/Contents/$machine/tessaly-oxbloom.so"
echo "not a module" > "$module"
if run "$root/usr/bin/oxbloom-render" --quiet --demo "$scratch/broken.wav" 2> "$scratch/broken.txt"; then
    echo "the unpacked renderer did not load the unpacked VST3"
    exit 1
fi
grep -q "$root/usr/lib/vst3/tessaly-oxbloom.vst3" "$scratch/broken.txt" || { cat "$scratch/broken.txt"; exit 1; }

MANWIDTH=100 man -l "$root/usr/share/man/man1/oxbloom-render.1.gz" 2> "$scratch/man.err" \
    > "$scratch/man.txt"
grep -q -- "--preset NAME" "$scratch/man.txt"
grep -q -- "--set ID=VALUE" "$scratch/man.txt"
grep -q -- "--out-dir DIR" "$scratch/man.txt"
grep -q "MP3" "$scratch/man.txt"
man -l "$root/usr/share/man/man1/tessaly-oxbloom.1.gz" 2>> "$scratch/man.err" > /dev/null
[ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err"; exit 1; }

dpkg-deb -f "$deb" Depends | tee "$scratch/depends.txt"
grep -q "libc6" "$scratch/depends.txt"
grep -q "libsndfile1" "$scratch/depends.txt"

lintian --tag-display-limit 0 "$deb" | tee "$scratch/lintian.txt" || true
if grep -q '^[EW]: ' "$scratch/lintian.txt"; then
    echo "lintian reports errors or warnings"
    exit 1
fi
echo "the package installs and works"

#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine: the zip must hold the same files as the
# installer; a silent install puts each of them where Windows and VST3 hosts look, adds the
# Start-menu shortcut and registers the uninstaller; the host tool (when given) scans the
# installed VST3; a silent uninstall then leaves no file, folder or registry key behind.
#   windows_installer_test.sh SETUP_EXE ZIP VERSION [HOST_EXE]
# The Wine prefix is $WINEPREFIX; it is created on first use.
set -euo pipefail
fail() { echo "windows_installer_test: $*" >&2; exit 1; }
[ $# -ge 3 ] && [ $# -le 4 ] || fail "usage: $0 SETUP_EXE ZIP VERSION [HOST_EXE]"
setup="$1" zip="$2" version="$3" host="${4:-}"
[ -n "${WINEPREFIX:-}" ] || fail "WINEPREFIX is not set"
[ -f "$setup" ] || fail "no installer at $setup"
[ -f "$zip" ] || fail "no zip at $zip"
# No Linux menu entries for the shortcut (outside the prefix), no Mono or Gecko downloads.
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The Wine runner creates the prefix, as it does for every Windows program of the build.
"$(dirname "${BASH_SOURCE[0]}")/../../cmake/wine-run.sh" --prepare "$WINEPREFIX"

drive_c="$WINEPREFIX/drive_c"
bundle="Program Files/Common Files/VST3/tessaly-oxbloom.vst3"
presets="ProgramData/VST3 Presets/Tessaly DSP/Oxbloom"
program="Program Files/Tessaly DSP/Oxbloom"
start_menu="ProgramData/Microsoft/Windows/Start Menu/Programs"
shortcut="$start_menu/Oxbloom.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TessalyOxbloom'
windows_program='C:\Program Files\Tessaly DSP\Oxbloom'
# What an install adds, and so what an uninstall must remove (the VST3 folders are shared).
ours=("$bundle" "ProgramData/VST3 Presets/Tessaly DSP" "Program Files/Tessaly DSP" "$shortcut"
    "$start_menu/Tessaly DSP")

# Where the installer puts a file of the zip's top folder (relative to drive_c).
installed_path() {
    case "$1" in
        tessaly-oxbloom.vst3/*) echo "${bundle%/*}/$1" ;;
        presets/*/*) return 1 ;;
        presets/*) echo "$presets/${1#presets/}" ;;
        */*) return 1 ;;
        *) echo "$program/$1" ;;
    esac
}

# The zip: one top folder holding the installer's layout.
mkdir "$scratch/zip"
if command -v unzip > /dev/null; then
    unzip -q "$zip" -d "$scratch/zip"
else
    python3 -m zipfile -e "$zip" "$scratch/zip"
fi
[ "$(ls -A "$scratch/zip")" = "tessaly-oxbloom-$version-win64" ] \
    || fail "the zip's top level is not the one folder tessaly-oxbloom-$version-win64"
top="$scratch/zip/tessaly-oxbloom-$version-win64"
for path in tessaly-oxbloom.vst3/Contents/x86_64-win/tessaly-oxbloom.vst3 tessaly-oxbloom.exe \
    oxbloom-render.exe; do
    [ -f "$top/$path" ] || fail "missing from the zip: $path"
done
zip_presets="$(find "$top/presets" -maxdepth 1 -type f -name '*.vstpreset' | wc -l)"
[ "$zip_presets" -eq 12 ] || fail "the zip holds $zip_presets presets, not 12"
(cd "$top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) > "$scratch/zip-files.txt"

# A run that failed earlier may have left an install behind.
for path in "${ours[@]}"; do rm -rf "${drive_c:?}/$path"; done
wine reg delete "$key" /f > /dev/null 2>&1 || true

wine "$setup" /S || fail "the silent install failed (exit status $?)"
wineserver --wait

# Each file of the zip is installed in its place, the same bytes, and nothing else is.
while IFS= read -r file; do
    installed_path "$file" || fail "the zip holds $file, which the installer has no place for"
done < "$scratch/zip-files.txt" > "$scratch/expected.txt"
echo "$program/Uninstall.exe" >> "$scratch/expected.txt"
(cd "$drive_c" && find "$bundle" "$presets" "$program" -type f 2> /dev/null || true) \
    > "$scratch/installed.txt"
diff <(LC_ALL=C sort "$scratch/expected.txt") <(LC_ALL=C sort "$scratch/installed.txt") \
    || fail "the installed files are not the zip's (<: not installed, >: not in the zip)"
while IFS= read -r file; do
    cmp -s "$top/$file" "$drive_c/$(installed_path "$file")" \
        || fail "the installed $(installed_path "$file") differs from the zip's $file"
done < "$scratch/zip-files.txt"
[ -f "$drive_c/$shortcut" ] || fail "no Start-menu shortcut: $shortcut"
grep -qaF "$windows_program\\tessaly-oxbloom.exe" "$drive_c/$shortcut" \
    || fail "the shortcut does not open $windows_program\\tessaly-oxbloom.exe"

# The uninstaller as Windows lists it (reg prints CRLF lines).
wine reg query "$key" > "$scratch/reg.txt" 2>&1 \
    || { cat "$scratch/reg.txt"; fail "no registry key $key"; }
tr -d '\r' < "$scratch/reg.txt" > "$scratch/values.txt"
while IFS='|' read -r name expected; do
    actual="$(sed -n "s/^    $name    REG_[A-Z_]*    //p" "$scratch/values.txt")"
    [ "$actual" = "$expected" ] || fail "registry value $name is '$actual', not '$expected'"
done << EOF
DisplayName|Oxbloom
Publisher|Tessaly DSP
DisplayVersion|$version
UninstallString|"$windows_program\\Uninstall.exe"
QuietUninstallString|"$windows_program\\Uninstall.exe" /S
InstallLocation|$windows_program
NoModify|0x1
NoRepair|0x1
EOF
# EstimatedSize is in KB, at most one KB over per file.
estimated=$(($(sed -n 's/^    EstimatedSize    REG_DWORD    //p' "$scratch/values.txt")))
bytes="$(cd "$top" && tr '\n' '\0' < "$scratch/zip-files.txt" | xargs -0 cat | wc -c)"
files="$(wc -l < "$scratch/zip-files.txt")"
[ "$estimated" -ge $((bytes / 1024)) ] && [ "$estimated" -le $((bytes / 1024 + files)) ] \
    || fail "EstimatedSize is $estimated KB for $bytes bytes of files"

if [ -n "$host" ]; then
    scan=(wine "$host" scan 'C:\Program Files\Common Files\VST3\tessaly-oxbloom.vst3')
    if [ -z "${DISPLAY:-}" ]; then
        # The host tool opens a window, so it needs an X server; Wine's desktop process must
        # end before that server does.
        scan=("$(dirname "${BASH_SOURCE[0]}")/../../tools/scripts/xvfb-run.sh"
            sh -c '"$@"; status=$?; wineserver --wait; exit $status' sh "${scan[@]}")
    fi
    "${scan[@]}" > "$scratch/scan.txt" 2>&1 \
        || { cat "$scratch/scan.txt"; fail "the host tool could not scan the installed VST3"; }
    grep -qF "plug-in:  Oxbloom by Tessaly DSP, version $version, category Fx" "$scratch/scan.txt" \
        || { cat "$scratch/scan.txt"; fail "the host tool does not see Oxbloom $version"; }
fi

# The uninstaller copies itself to the temporary folder and returns at once: wait for the copy.
wine "$windows_program\\Uninstall.exe" /S || fail "the silent uninstall failed (exit status $?)"
wineserver --wait
for path in "${ours[@]}"; do
    [ ! -e "$drive_c/$path" ] || { (cd "$drive_c" && find "$path"); fail "left behind: $path"; }
done
if wine reg query "$key" > /dev/null 2>&1; then
    fail "left behind: registry key $key"
fi
echo "the installer puts Oxbloom $version where it belongs, and its uninstaller removes it all"

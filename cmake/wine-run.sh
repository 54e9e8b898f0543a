#!/usr/bin/env bash
# Runs a Windows program under Wine, for a build tree cross-built with x86_64-w64-mingw32.cmake:
# the Wine prefix is the build tree's own (OXBLOOM_WINEPREFIX, else wine/ beside the program's
# build tree), Wine's own messages are off, and a program that opens a window gets an X server.
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
set -euo pipefail
program="$1"
shift
if [ -z "${OXBLOOM_WINEPREFIX:-}" ]; then
    # The build tree is the nearest folder above the program that holds CMakeCache.txt.
    tree="$(cd "$(dirname "$program")" && pwd)"
    while [ "$tree" != / ] && [ ! -f "$tree/CMakeCache.txt" ]; do tree="$(dirname "$tree")"; done
    [ -f "$tree/CMakeCache.txt" ] || { echo "wine-run.sh: no build tree above $program" >&2; exit 2; }
    OXBLOOM_WINEPREFIX="$tree/wine"
fi
export WINEPREFIX="$OXBLOOM_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # First use: create the prefix once, under a lock, so tests that start together share it.
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot --init >/dev/null 2>&1 && wineserver --wait; }
    flock -u 9
fi
# Arguments that are absolute paths of this machine reach the program in Windows form, on the
# drive Wine maps to / (Z:), as a Windows user would type them.
args=()
for arg in "$@"; do
    if [[ "$arg" == /* && -e "/$(cut -d/ -f2 <<<"$arg")" ]]; then
        arg="Z:${arg//\//\\}"
    fi
    args+=("$arg")
done
set -- "${args[@]}"
if [ -z "${DISPLAY:-}" ] && [ -z "${OXBLOOM_WINE_NO_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" wine "$program" "$@"
fi
exec wine "$program" "$@"

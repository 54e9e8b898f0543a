#!/usr/bin/env bash
# Runs a Windows program under Wine, for a build tree cross-built with x86_64-w64-mingw32.cmake:
# the Wine prefix is the build tree's own (OXBLOOM_WINEPREFIX, else wine/ beside the program's
# build tree), Wine's own messages are off, it writes no menu entries into the home folder, and a
# program that opens a window gets an X server.
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
#   wine-run.sh --session PREFIX COMMAND...   runs COMMAND (a build, a test run) with one X server
#                                             for every Windows program it starts, and lets Wine
#                                             in PREFIX end before that server does
#   wine-run.sh --prepare PREFIX              creates the Wine prefix PREFIX if it is not there
set -euo pipefail
xvfb_run="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../tools/scripts/xvfb-run.sh"

# Creates $WINEPREFIX on first use, once, under a lock, so programs that start together share it.
prepare_prefix() {
    [ -f "$WINEPREFIX/system.reg" ] && return
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot --init >/dev/null 2>&1 && wineserver --wait; }
    flock -u 9
}

if [ "${1:-}" = --prepare ]; then
    WINEPREFIX="$(realpath -m "$2")" WINEDEBUG=-all WINEARCH=win64 \
        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=" prepare_prefix
    exit 0
fi
if [ "${1:-}" = --session ]; then
    OXBLOOM_WINEPREFIX="$(realpath -m "$2")"
    export OXBLOOM_WINEPREFIX
    shift 2
    if [ -z "${DISPLAY:-}" ]; then
        exec "$xvfb_run" "$0" --session "$OXBLOOM_WINEPREFIX" "$@"
    fi
    status=0
    "$@" || status=$?
    WINEPREFIX="$OXBLOOM_WINEPREFIX" wineserver --wait 2>/dev/null || true
    exit $status
fi

program="$1"
shift
if [ -z "${OXBLOOM_WINEPREFIX:-}" ]; then
    # The build tree is the nearest folder above the program that holds CMakeCache.txt.
    tree="$(cd "$(dirname "$program")" && pwd)"
    while [ "$tree" != / ] && [ ! -f "$tree/CMakeCache.txt" ]; do tree="$(dirname "$tree")"; done
    [ -f "$tree/CMakeCache.txt" ] || { echo "wine-run.sh: no build tree above $program" >&2; exit 2; }
    OXBLOOM_WINEPREFIX="$tree/wine"
fi
export WINEPREFIX="$OXBLOOM_WINEPREFIX" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
prepare_prefix
# Arguments that are absolute paths of this machine reach the program in Windows form, on the
# drive Wine maps to / (Z:), as a Windows user would type them.
args=()
for arg in "$@"; do
    if [[ "$arg" == /* && -e "/$(cut -d/ -f2 <<<"$arg")" ]]; then
        arg="Z:${arg//\//\\}"
    fi
    args+=("$arg")
done
if [ -z "${DISPLAY:-}" ]; then
    exec "$xvfb_run" wine "$program" "${args[@]}"
fi
exec wine "$program" "${args[@]}"

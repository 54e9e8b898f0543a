#!/usr/bin/env bash
# Runs a command where the system's LV2 folders are empty: a private mount namespace with an
# empty, read-only tmpfs over each of them. JUCE's LV2 hosting always loads those folders, so
# without this an LV2 test would load whatever plug-ins the machine has installed (Ardour's,
# lv2-dev's schema bundles...), and its results and leaks would depend on them.
set -euo pipefail

if [ -z "${OXBLOOM_LV2_ISOLATED:-}" ]; then
    flags=(--mount --propagation private)
    [ "$(id -u)" -eq 0 ] || flags+=(--map-root-user)
    if ! OXBLOOM_LV2_ISOLATED=1 unshare "${flags[@]}" true 2>/dev/null; then
        echo "isolated.sh: cannot create a private mount namespace (unshare ${flags[*]})" >&2
        exit 1
    fi
    OXBLOOM_LV2_ISOLATED=1 exec unshare "${flags[@]}" "$0" "$@"
fi

for folder in /usr/lib/lv2 /usr/local/lib/lv2 /usr/lib64/lv2 /usr/local/lib64/lv2; do
    if [ -d "$folder" ]; then
        mount -t tmpfs -o ro,size=4k tmpfs "$folder"
    fi
done
exec "$@"

#!/usr/bin/env bash
# Unpacks the newest complete version of Debian source package PACKAGE into DESTINATION, with
# Debian's patches applied by Debian's own tool (apt-get source runs dpkg-source -x).
#   fetch-source.sh PACKAGE DESTINATION
# The archive has offered security updates whose .dsc or tarballs were missing; such a version
# cannot be unpacked, so the next older one is taken, with a warning.
set -euo pipefail
package="$1" destination="$2"
work="$destination.download"
rm -rf "$destination" "$work"
mkdir -p "$work"

# Newest first; sort -V orders Debian's versions as dpkg does for every version in our archive.
for version in $(apt-cache showsrc --only-source "$package" | sed -n 's/^Version: //p' | sort -urV); do
    if (cd "$work" && apt-get source -qq --only-source "$package=$version") >"$work/log" 2>&1; then
        mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d)" "$destination"
        rm -rf "$work"
        echo "$package $version, with Debian's patches"
        exit 0
    fi
    echo "WARNING: $package $version cannot be unpacked from the archive; trying an older version" >&2
    sed 's/^/  /' "$work/log" | grep -E '^  E:' >&2 || true
    rm -rf "${work:?}"/*
done
echo "no version of $package could be unpacked" >&2
exit 1

#!/usr/bin/env bash
# Checks LV2 bundles against the LV2 schema as lv2_validate does (sord_validate over the schema
# bundles' Turtle files and the bundles'), with the schema's folder given rather than
# lv2_validate's fixed /usr/lib/lv2. Fails on any error but the one below; prints warnings
# with the rest.
#   validate.sh SCHEMA_FOLDER BUNDLE...
set -euo pipefail
schema_folder="$1"
shift

if ! command -v sord_validate >/dev/null; then
    echo "validate.sh: sord_validate is missing (Debian package sordi)" >&2
    exit 1
fi

# The schema bundles only: bundles that declare plug-ins or presets, installed beside them, are
# not checked.
schema=()
for manifest in "$schema_folder"/*.lv2/manifest.ttl; do
    if ! grep -Eq 'lv2:Plugin|lv2core#Plugin|pset:Preset|presets#Preset' "$manifest"; then
        schema+=("$(dirname "$manifest")"/*.ttl)
    fi
done
if [ ${#schema[@]} -eq 0 ]; then
    echo "validate.sh: no LV2 schema bundles in '$schema_folder'" >&2
    exit 1
fi

data=()
for bundle in "$@"; do
    data+=("$bundle"/*.ttl)
done

# One line per report: sord_validate continues each one on indented lines.
status=0
report="$(sord_validate "${schema[@]}" "${data[@]}" 2>&1 | awk '
    /^[^ \t]/ { if (entry != "") print entry; entry = $0; next }
    { sub(/^[ \t]+/, ""); entry = entry " " $0 }
    END { if (entry != "") print entry }')" || status=$?
echo "$report"

# The switches keep lv2:portProperty lv2:toggled and lv2:enumeration although the schema gives
# that property to ports only: LV2 hosts read it on parameters too, to show a switch as a switch.
# Only those reports are allowed.
allowed='^error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> [^ ]+ http://lv2plug.in/ns/lv2core#portProperty http://lv2plug.in/ns/lv2core#(toggled|enumeration)$'
errors="$(grep '^error' <<<"$report" | grep -Ev "$allowed" || true)"
if [ -n "$errors" ] || { [ $status -ne 0 ] && ! grep -q '^error' <<<"$report"; }; then
    echo "validate.sh: the LV2 data has errors (sord_validate exit status $status):"
    echo "$errors"
    exit 1
fi
echo "validate.sh: no errors in $(printf '%s ' "${data[@]##*/}" | wc -w) files but the switches'" \
    "$(grep -Ec "$allowed" <<<"$report" || true) port properties;" \
    "$(grep -c '^warning' <<<"$report" || true) warnings"

#!/usr/bin/env bash
# Checks LV2 bundles against the LV2 specifications as lv2_validate does (sord_validate over the
# specifications' Turtle files and the bundles'), with the specifications' folder given rather
# than lv2_validate's fixed /usr/lib/lv2. Fails on any error; prints warnings with the rest.
#   validate.sh SPECIFICATIONS_FOLDER BUNDLE...
set -euo pipefail
specifications="$1"
shift

if ! command -v sord_validate >/dev/null; then
    echo "validate.sh: sord_validate is missing (Debian package sordi)" >&2
    exit 1
fi

# The specification bundles only: plug-ins and presets installed beside them are not checked.
schema=()
for manifest in "$specifications"/*.lv2/manifest.ttl; do
    if grep -Eq 'a (lv2:Specification|owl:Ontology)' "$manifest"; then
        schema+=("$(dirname "$manifest")"/*.ttl)
    fi
done
if [ ${#schema[@]} -eq 0 ]; then
    echo "validate.sh: no LV2 specifications in '$specifications'" >&2
    exit 1
fi

data=()
for bundle in "$@"; do
    data+=("$bundle"/*.ttl)
done

status=0
report="$(sord_validate "${schema[@]}" "${data[@]}" 2>&1)" || status=$?
echo "$report"
if [ $status -ne 0 ] || grep -q '^error' <<<"$report"; then
    echo "validate.sh: the LV2 data has errors (sord_validate exit status $status)"
    exit 1
fi
echo "validate.sh: no errors in $(printf '%s ' "${data[@]##*/}" | wc -w) files," \
    "$(grep -c '^warning' <<<"$report" || true) warnings"

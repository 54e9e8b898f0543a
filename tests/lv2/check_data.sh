#!/usr/bin/env bash
# Faults in the plug-in bundle's LV2 data that lv2_validate lets through, and the switch hints
# hosts read, looked for in the data as N-Triples (sordi), whatever the layout of the Turtle files.
#   check_data.sh BUNDLE
set -euo pipefail
bundle="$1"
if ! triples="$(for file in "$bundle"/*.ttl; do sordi "$file" 2>/dev/null || exit 1; done)"; then
    echo "check_data.sh: sordi cannot read the Turtle files in $bundle"
    exit 1
fi

plugin="<https://tessaly-dsp.invalid/plugins/oxbloom>"
lv2="http://lv2plug.in/ns/lv2core#"
value="<http://www.w3.org/1999/02/22-rdf-syntax-ns#value>"
integer="<http://www.w3.org/2001/XMLSchema#integer>"
type="<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>"
doap="http://usefulinc.com/ns/doap#"
project="<https://tessaly-dsp.invalid/plugins/oxbloom#project>"

# Each case: "must" or "never" find it, what it is, a Perl regular expression over the triples.
cases=(
    "never|a parameter value or scale point written as an integer|(<${lv2}(default|minimum|maximum)>|${value}) \"[^\"]*\"\^\^${integer}"
    "must|the plug-in's class, Simulator|^${plugin} ${type} <${lv2}SimulatorPlugin>"
    "never|the plug-in typed as a project|^${plugin} ${type} <${doap}Project>"
    "must|the plug-in's project|^${plugin} <${lv2}project> ${project}"
    "never|a maintainer, licence or release on the plug-in|^${plugin} <${doap}(maintainer|license|release)>"
    "must|the project typed as one|^${project} ${type} <${doap}Project>"
    "must|the project's licence|^${project} <${doap}license> <https?://"
    "must|the project's maintainer|^${project} <${doap}maintainer> _:"
    "must|the project's release|^${project} <${doap}release> _:"
    "never|a mailbox that is no mailto: address|<http://xmlns.com/foaf/0.1/mbox> <(?!mailto:)"
    "never|the editor declared fixed in size|<http://lv2plug.in/ns/extensions/ui#noUserResize>"
    "must|the Track switch marked as a switch|:sourceModeID> <${lv2}portProperty> <${lv2}toggled>"
)

failed=0
for case in "${cases[@]}"; do
    IFS='|' read -r expectation what pattern <<<"$case"
    found="$(grep -P "$pattern" <<<"$triples" || true)"
    if [ "$expectation" = must ] && [ -z "$found" ]; then
        echo "FAILED: missing $what"
        failed=1
    elif [ "$expectation" = never ] && [ -n "$found" ]; then
        echo "FAILED: $what:"
        echo "$found"
        failed=1
    else
        echo "ok: $expectation $what"
    fi
done
exit $failed

#!/usr/bin/env bash
# Checks that each plug-in module's dynamic symbol table defines exactly the listed entry points.
#   exported_symbols.sh MODULE "SYMBOL..." [MODULE "SYMBOL..."]...
set -euo pipefail
if [ $# -eq 0 ] || [ $(($# % 2)) -ne 0 ]; then
    echo "usage: exported_symbols.sh MODULE \"SYMBOL...\" [MODULE \"SYMBOL...\"]..." >&2
    exit 2
fi
failed=0
while [ $# -gt 0 ]; do
    module="$1" expected="$(tr ' ' '\n' <<<"$2" | sort)"
    shift 2
    actual="$(nm -D --defined-only "$module" | awk '{ print $NF }' | sort)"
    if [ "$actual" = "$expected" ]; then
        echo "$(basename "$module"): exports $(tr '\n' ' ' <<<"$actual")"
    else
        echo "$module: exports other symbols than the expected ones (< expected, > actual):"
        diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' || true
        failed=1
    fi
done
exit $failed

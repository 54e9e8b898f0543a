#!/usr/bin/env bash
# Checks Windows binaries with MinGW-w64's objdump:
#   pe_check.sh exports OBJDUMP MODULE "SYMBOL..."   the module exports exactly these names
#   pe_check.sh imports OBJDUMP BINARY...            each binary imports only DLLs that every
#                                                    Windows has (nothing from MinGW or our builds)
set -euo pipefail
mode="$1" objdump="$2"
shift 2

# Windows' own DLLs that JUCE and the C runtime use; anything else would have to ship with us.
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|'
system_dlls+='version|winmm|ws2_32|wsock32|wininet|imm32|rpcrt4|dwmapi|uxtheme|msvcrt|opengl32|dxgi|'
system_dlls+='d2d1|dwrite|dsound|iphlpapi|setupapi|crypt32|bcrypt|winspool\.drv|shcore|netapi32|'
system_dlls+='api-ms-win-[a-z0-9-]+)(\.dll)?$'

case "$mode" in
exports)
    module="$1" expected="$(tr ' ' '\n' <<<"$2" | sort)"
    # The export table lists "[ordinal] name" rows after "[Ordinal/Name Pointer] Table".
    actual="$("$objdump" -p "$module" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
        | sed -n 's/^\s*\[\s*[0-9]*\] //p' | sort)"
    if [ "$actual" != "$expected" ]; then
        echo "$module exports other names than expected (< expected, > actual):"
        diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' || true
        exit 1
    fi
    echo "$(basename "$module") exports $(tr '\n' ' ' <<<"$actual")"
    ;;
imports)
    failed=0
    for binary in "$@"; do
        dlls="$("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p' | sort -u)"
        foreign="$(grep -viE "$system_dlls" <<<"$dlls" || true)"
        if [ -n "$foreign" ]; then
            echo "$(basename "$binary") needs DLLs that Windows does not have: $(tr '\n' ' ' <<<"$foreign")"
            failed=1
        else
            echo "$(basename "$binary") imports only $(tr '\n' ' ' <<<"$dlls")"
        fi
    done
    exit $failed
    ;;
*)
    echo "usage: pe_check.sh exports|imports OBJDUMP ..." >&2
    exit 2
    ;;
esac

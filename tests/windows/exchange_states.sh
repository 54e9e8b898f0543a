#!/usr/bin/env bash
# A state saved by the Linux build loads in the Windows build to the same parameters, and the
# reverse; both builds save the same settings as the same bytes.
#   exchange_states.sh LINUX_HOST LINUX_BUNDLE EMULATOR WINDOWS_HOST WINDOWS_BUNDLE FOLDER
set -euo pipefail
linux_host="$1" linux_bundle="$2" emulator="$3" windows_host="$4" windows_bundle="$5" folder="$6"
rm -rf "$folder"
mkdir -p "$folder"
linux() { "$linux_host" "$@"; }
windows() { "$emulator" "$windows_host" "$@" | tr -d '\r'; }

# Each case: a name, then settings that move every kind of parameter off its default.
cases=(
    "drive|Age=12.5|Input=-3|Hiss Volume=-7|Movement=2.25|Mono=on|Clip=off"
    "noise|Output=4.5|Dust Volume=9|Track=off|Age=0|Hiss Volume=30|Movement=10"
)
failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r -a fields <<<"$entry"
    name="${fields[0]}" settings=("${fields[@]:1}")
    linux save "$linux_bundle" "$folder/$name.linux.state" "${settings[@]}" > "$folder/$name.linux.txt"
    windows save "$windows_bundle" "$folder/$name.windows.state" "${settings[@]}" \
        > "$folder/$name.windows.txt"
    windows load "$windows_bundle" "$folder/$name.linux.state" > "$folder/$name.linux-on-windows.txt"
    linux load "$linux_bundle" "$folder/$name.windows.state" > "$folder/$name.windows-on-linux.txt"

    for pair in "linux linux-on-windows" "windows windows-on-linux"; do
        read -r saved loaded <<<"$pair"
        if ! diff "$folder/$name.$saved.txt" "$folder/$name.$loaded.txt"; then
            echo "$name: the $saved state loads to other parameters ($loaded)"
            failed=1
        fi
    done
    if ! cmp "$folder/$name.linux.state" "$folder/$name.windows.state"; then
        echo "$name: Linux and Windows save the same settings as different bytes"
        failed=1
    fi
    [ $failed -ne 0 ] || echo "$name: the state crosses both ways; $(grep -c = "$folder/$name.linux.txt") parameters alike"
done
exit $failed

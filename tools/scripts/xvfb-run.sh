#!/usr/bin/env bash
# Runs a command in a private X server with the screen every editor test, capture, benchmark and
# Wine run uses: 1920 x 1080 at 24 bits, on which the editor opens at its default size.
#   tools/scripts/xvfb-run.sh COMMAND [ARGUMENT...]
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"

#!/usr/bin/env bash
# Runs a test program on an X server of its own. Tests that read back the screen's pixels or drag
# through the X server must not meet the windows of other tests, which share the server that
# scripts/test starts and may lie over the very pixels looked at.
#   own_screen.sh program [arguments...]
set -uo pipefail
work=$(mktemp -d)
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
stop() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM INT
if ! read -r -t 30 number <"$work/display"; then
    echo "own_screen.sh: the X server did not start" >&2
    cat "$work/server.log" >&2
    exit 1
fi
DISPLAY=":$number" "$@"

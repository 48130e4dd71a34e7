#!/usr/bin/env bash
# Runs a program on an X server of its own: scripts/test runs the whole test run on one, and tests
# that read back the screen's pixels or drag through the X server each get one, so that they do
# not meet the windows of other tests, which may lie over the very pixels looked at.
#   own_screen.sh program [arguments...]
set -uo pipefail
work=$(mktemp -d)
server=""
stop() {
    if [[ -n "$server" ]]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM INT

# The display's number is taken through the X server's lock file (/tmp/.X<n>-lock), which every X
# server of the machine honours whatever its network namespace. A server left to pick its number
# itself (-displayfd) looks only at the sockets of its own namespace: servers of other namespaces
# (other test runs) then get the same number and share its files, the compiled keymap among them,
# and one of them fails to start. Without -noreset the server resets whenever its last client
# leaves, and a connection made during the reset (the next client a test starts) is dropped or
# never answered.
ready=0
trap 'ready=1' USR1
# Test programs start many at once: each begins its search at a number of its own.
for ((i = 0; i < 800; i++)); do
    number=$((200 + ($$ + i) % 800))
    # With SIGUSR1 ignored, the server signals its parent once it takes connections.
    (trap '' USR1; exec Xvfb ":$number" -noreset -nolisten tcp -screen 0 1920x1080x24) 2>"$work/server.log" &
    server=$!
    while [[ $ready == 0 ]] && kill -0 "$server" 2>/dev/null; do
        sleep 0.05
    done
    [[ $ready == 1 ]] && break
    wait "$server" 2>/dev/null
    server=""
    # Another server holds the number or is taking it; anything else is a failure to report.
    if ! grep -qE "already active|Could not create lock file|Cannot establish any listening sockets" \
        "$work/server.log"; then
        break
    fi
done
if [[ $ready != 1 ]]; then
    echo "own_screen.sh: the X server did not start" >&2
    cat "$work/server.log" >&2
    exit 1
fi
DISPLAY=":$number" "$@"

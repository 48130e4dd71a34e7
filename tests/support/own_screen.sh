#!/usr/bin/env bash
# Runs a program on an X server of its own: scripts/test runs the whole test run on one, and tests
# that read back the screen's pixels or drag through the X server each get one, so that they do
# not meet the windows of other tests, which may lie over the very pixels looked at.
#   own_screen.sh program [arguments...]
# Or only starts the server, for a test that needs one of another size, one that resets, or one
# it kills and starts again (tests/support/OwnXServer.h):
#   own_screen.sh --serve [--size WxH] [--resetting] [--display N] [--window-manager]
# prints "<display number> <server's process id>" once the server takes connections, and lasts as
# long as the server; SIGTERM ends both. --display takes that number or fails.
# --window-manager (before the program, or with --serve) runs openbox on the server, as a user's
# desktop has a window manager that decorates, places, focuses and stacks the windows: the program
# starts once openbox has taken the screen.
#   own_screen.sh --window-manager program [arguments...]
set -uo pipefail
serve=0
size=1920x1080
resetting=0
only=""
manager=0
if [[ "${1:-}" == "--window-manager" ]]; then
    manager=1
    shift
fi
if [[ "${1:-}" == "--serve" ]]; then
    serve=1
    shift
    while (($#)); do
        case "$1" in
        --size) size=$2; shift 2 ;;
        --resetting) resetting=1; shift ;;
        --display) only=$2; shift 2 ;;
        --window-manager) manager=1; shift ;;
        *) echo "own_screen.sh: unknown option $1" >&2; exit 2 ;;
        esac
    done
fi
work=$(mktemp -d)
server=""
wm=""
stop() {
    if [[ -n "$wm" ]]; then
        kill "$wm" 2>/dev/null
        wait "$wm" 2>/dev/null
    fi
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
options=(-nolisten tcp -screen 0 "${size}x24")
[[ $resetting == 1 ]] || options+=(-noreset)
ready=0
trap 'ready=1' USR1
# Test programs start many at once: each begins its search at a number of its own.
for ((i = 0; i < 800; i++)); do
    number=${only:-$((200 + ($$ + i) % 800))}
    # With SIGUSR1 ignored, the server signals its parent once it takes connections.
    (trap '' USR1; exec Xvfb ":$number" "${options[@]}") 2>"$work/server.log" &
    server=$!
    while [[ $ready == 0 ]] && kill -0 "$server" 2>/dev/null; do
        sleep 0.05
    done
    [[ $ready == 1 ]] && break
    wait "$server" 2>/dev/null
    server=""
    # Another server holds the number or is taking it; anything else is a failure to report.
    if [[ -n $only ]] || ! grep -qE "already active|Could not create lock file|Cannot establish any listening sockets" \
        "$work/server.log"; then
        break
    fi
done
if [[ $ready != 1 ]]; then
    echo "own_screen.sh: the X server did not start" >&2
    cat "$work/server.log" >&2
    exit 1
fi
if [[ $manager == 1 ]]; then
    # openbox keeps its settings and session files under the home folder: the run's own folder,
    # so that tests running at once share none of them.
    mkdir -p "$work/home"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
        DISPLAY=":$number" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    # The manager has taken the screen once the root window names its check window.
    for ((i = 0; i < 600; i++)); do
        DISPLAY=":$number" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        if ! kill -0 "$wm" 2>/dev/null; then
            echo "own_screen.sh: openbox ended on :$number" >&2
            cat "$work/openbox.log" >&2
            exit 1
        fi
        sleep 0.05
    done
    if ! DISPLAY=":$number" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        echo "own_screen.sh: openbox did not take :$number in 30 s" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
fi
if [[ $serve == 1 ]]; then
    echo "$number $server"
    # Quietly: a test that kills its server as a crash would has no use for the shell's notice.
    wait "$server" 2>/dev/null
    status=$?
    server=""
    exit $status
fi
DISPLAY=":$number" "$@"

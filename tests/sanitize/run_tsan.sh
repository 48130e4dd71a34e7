#!/bin/sh
# Builds the ThreadSanitizer programs with clang and runs them; any report fails the run.
#   tests/sanitize/run_tsan.sh [build-folder]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-tsan}

export CC=clang CXX=clang++
# Quiet unless something fails: then the whole output says why.
if ! out=$(cmake -S "$here/tsan" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo 2>&1 &&
           cmake --build "$build" 2>&1); then
    echo "$out"
    exit 1
fi
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen
"$build/video_wall_threads"
# The widget's and the expander's programs post many queued signals across threads, into Qt's own
# event queue.
TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$here/tsan.supp" "$build/video_wall_operate_threads"
TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$here/tsan.supp" exec "$build/access_sync_threads"

#!/bin/sh
# Builds the fuzz targets with clang and runs one of them for the given number of seconds.
#   tests/fuzz/run_fuzz.sh <seconds> [build-folder] [target]
# Targets: page_call (the default), device_map, split_layout, organization_file, decoder_state,
# wall_file, key_sync_reply, key_service_reply, sm2_input, key_file, updater_zip, tour_config,
# settings_values, json_file_reply and reply_head; each has its seeds in <target>_corpus. Only the
# target that runs is built.
# The seeds stay untouched: the inputs libFuzzer finds go to a corpus folder in the build folder.
set -eu

seconds=${1:?usage: run_fuzz.sh <seconds> [build-folder]}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../../build-fuzz}
target=${3:-page_call}
[ -d "$here/${target}_corpus" ] || { echo "run_fuzz.sh: no target $target" >&2; exit 1; }

export CC=clang CXX=clang++
# Quiet unless something fails: then the whole output says why.
if ! out=$(cmake -S "$here/project" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo 2>&1 &&
           cmake --build "$build" --target "${target}_fuzzer" 2>&1); then
    echo "$out"
    exit 1
fi

corpus="$build/corpus-$target"
artifacts="$build/artifacts-$target"
mkdir -p "$corpus" "$artifacts"
cp -n "$here/${target}_corpus"/* "$corpus/" 2>/dev/null || true
# Leaks of the Qt runtime at exit are not the parse step's.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "$build/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" "$corpus"

#!/usr/bin/env bash
# Builds TARGETs (all when none are given) and says only what a person needs:
# nothing when everything is up to date, a few lines of progress while
# something builds, and the compiler's own messages when it fails.
#
# usage: scripts/quiet_build.sh BUILD_DIR JOBS [TARGET...]
set -uo pipefail
build=$1
jobs=$2
shift 2
targets=()
for t in "$@"; do targets+=(--target "$t"); done
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The build tool's progress lines ("[ 42%] Building CXX object ...") become one
# line at the start and one at each further quarter; its directory and
# "Built target" lines, which it prints even with nothing to do, are dropped.
cmake --build "$build" -j "$jobs" "${targets[@]}" 2>&1 | tee "$log" | awk '
  /^\[ *[0-9]+%\] (Building|Linking|Generating|Compiling)/ {
    files++
    match($0, /[0-9]+%/)
    percent = substr($0, RSTART, RLENGTH - 1) + 0
    if (files == 1) { print "Building (" percent "%) ..."; next_step = (int(percent / 25) + 1) * 25 }
    else if (percent >= next_step) { print "  " percent "% built"; next_step = (int(percent / 25) + 1) * 25 }
    fflush()
  }
  END { if (files) print "Built: " files " steps." }'
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
  grep -v -E '^(g?make(\[[0-9]+\])?: (Entering|Leaving) directory|\[ *[0-9]+%\] (Built target|Building|Linking|Generating)|Consolidate compiler generated dependencies|Scanning dependencies)' "$log" >&2
  echo "The build failed (above)." >&2
fi
exit "$status"

#!/usr/bin/env bash
# The quiet build of `make run`: on a small project of its own, a build with
# nothing to do prints nothing, a real build a few lines, and a failing one the
# compiler's message.
#
# usage: tests/scripts/quiet_build_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
quiet="$here/../../scripts/quiet_build.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/src"
cat > "$work/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(quiet CXX)
foreach(n RANGE 1 12)
  file(WRITE ${CMAKE_BINARY_DIR}/part${n}.cpp "int part${n}() { return ${n}; }\n")
  add_library(part${n} STATIC ${CMAKE_BINARY_DIR}/part${n}.cpp)
endforeach()
add_executable(whole ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(whole part1 part2 part3 part4 part5 part6 part7 part8 part9 part10 part11 part12)
CMAKE
echo 'int main() { return 0; }' > "$work/src/main.cpp"
cmake -S "$work/src" -B "$work/build" > /dev/null

first=$("$quiet" "$work/build" 2 2>&1) || fail "the first build failed: $first"
lines=$(printf '%s\n' "$first" | wc -l)
[ "$lines" -ge 2 ] && [ "$lines" -le 6 ] || fail "a real build printed $lines lines:
$first"
printf '%s\n' "$first" | grep -q '^Building' || fail "no progress shown: $first"
printf '%s\n' "$first" | grep -q -E 'Entering|Built target' && fail "build tool noise: $first"

again=$("$quiet" "$work/build" 2 whole 2>&1) || fail "the second build failed: $again"
[ -z "$again" ] || fail "a build with nothing to do printed:
$again"

echo 'int main() { return missing_name; }' > "$work/src/main.cpp"
if broken=$("$quiet" "$work/build" 2 whole 2>&1); then fail "a broken build succeeded"; fi
printf '%s\n' "$broken" | grep -q 'missing_name' || fail "the compiler's message is not shown: $broken"
printf '%s\n' "$broken" | grep -q 'The build failed' || fail "the failure is not said: $broken"
echo "PASS: quiet build"

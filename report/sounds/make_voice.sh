#!/usr/bin/env bash
# Records the announcer's voice with espeak-ng: the numbers 0 to 59 and the
# words listed in WORDS_FILE (one "name<TAB>text" a line), as OUT_DIR/NAME.wav.
#
#   make_voice.sh OUT_DIR WORDS_FILE
set -euo pipefail

out=$1
words=$2
if ! command -v espeak-ng >/dev/null; then
  echo "make_voice.sh: espeak-ng is missing; install it with scripts/deps.sh" >&2
  exit 1
fi
mkdir -p "$out"

# One line per sound, "name<TAB>text"; the numbers are spoken from their digits.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
for n in $(seq 0 59); do printf '%s\t%s\n' "$n" "$n"; done >"$list"
grep -v '^[[:space:]]*$' "$words" >>"$list"

# espeak-ng writes one file per run; the runs share the machine's cores.
speak() {
  local name=${1%%$'\t'*} text=${1#*$'\t'}
  espeak-ng -v en-us -s 165 -w "$out/$name.wav.part" -- "$text" && mv -f "$out/$name.wav.part" "$out/$name.wav"
}
export -f speak
export out
tr '\n' '\0' <"$list" | xargs -0 -P "$(nproc)" -I{} bash -c 'speak "$1"' _ {}
echo "make_voice.sh: $(wc -l <"$list") sounds in $out"

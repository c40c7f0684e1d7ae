#!/usr/bin/env bash
# The console's browser test: a throwaway device running the keypad program,
# its console driven by headless Chromium through playwright-core. With
# "timeline", the Timeline page instead, on a device with the program installed
# and a small schedule.
# Installs what is missing first (Chromium from Debian, playwright-core from npm).
#
# usage: tests/browser/run.sh BIN_DIR [timeline]
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v chromium >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq --no-install-recommends chromium ||
    { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends chromium; }
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi

device=$(mktemp -d)
cleanup() {
  "$bin/emuctl" --device "$device/dev" stop >/dev/null 2>&1 || true
  rm -rf "$device"
}
trap cleanup EXIT
if [ "${2:-}" = timeline ]; then
  emuctl() { "$bin/emuctl" --device "$device/dev" "$@"; }
  emuctl init --sim-pin "" >/dev/null
  emuctl start >/dev/null
  emuctl install --build "$(dirname "$bin")" "$here/../../package/hushwarden.pkg" >/dev/null
  # Slot 0: Wi-Fi (13) from 09:00 to 10:00; slot 1: vibrate (5) from 12:00 to
  # 13:00; both daily. Each record: slot, kind, end kind, start (hour * 256 +
  # minute), end hour, end minute, weekdays, flags, year, month, day, extra.
  mkdir -p "$device/dev/root/My Documents/Hushwarden"
  printf '%s\r\n' @v510 '|->' 0 13 0 2304 10 0 0 1 0 0 0 0 '|->' 1 5 0 3072 13 0 0 1 0 0 0 0 '->|' |
    iconv -f UTF-8 -t UTF-16LE >"$device/dev/root/My Documents/Hushwarden/Test.set"
  emuctl reg set 'HKCU\Software\Tallowmere\Hushwarden' Schedule sz Test.set >/dev/null
  emuctl time set '2027-01-04 08:50' >/dev/null
  emuctl radio wifi off >/dev/null
  emuctl run '\Program Files\Hushwarden\Hushwarden.exe' >/dev/null
  # The program has armed its schedule once the start of slot 0 is pending.
  armed() { [[ $(emuctl notifications) == *"2027-01-04 09:00"* ]]; }
  for _ in $(seq 100); do
    armed && break
    sleep 0.2
  done
  armed || { echo "the program did not arm its schedule" >&2; exit 1; }
  node "$here/timeline.test.mjs" "$(cat "$device/dev/run/console.url")"
  emuctl stop >/dev/null
  exit 0
fi
"$bin/emuctl" --device "$device/dev" init >/dev/null
"$bin/emuctl" --device "$device/dev" start >/dev/null
cp "$bin/keypad" "$device/dev/root/Windows/keypad.exe"
"$bin/emuctl" --device "$device/dev" run '\Windows\keypad.exe' >/dev/null
EMUCTL="$bin/emuctl" DEVICE="$device/dev" node "$here/console.test.mjs" "$(cat "$device/dev/run/console.url")"
# In the sanitizer build the host and its program write their errors to the host's
# log, and nobody else would see them.
"$bin/emuctl" --device "$device/dev" stop >/dev/null
if grep -E -A40 'ERROR: (Address|Leak)Sanitizer|: runtime error: ' "$device/dev/run/host.log"; then
  echo "the device's host or its program reported a sanitizer error (above)" >&2
  exit 1
fi

#!/usr/bin/env bash
# The console's browser test: a throwaway device running the keypad program,
# its console driven by headless Chromium through playwright-core.
# Installs what is missing first (Chromium from Debian, playwright-core from npm).
#
# usage: tests/browser/run.sh BIN_DIR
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

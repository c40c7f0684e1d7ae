#!/bin/bash
# make run: brings up the device, installs Hushwarden on it, starts the program
# and follows the device's event log. Ctrl-C shuts the device down.
set -euo pipefail
BUILD=${1:-build}
DEVICE=${2:-.device}
emuctl() { "$BUILD/bin/emuctl" --device "$DEVICE" "$@"; }

test -d "$DEVICE" || emuctl init
emuctl start
trap 'echo; emuctl stop' EXIT
emuctl install --build "$BUILD" package/hushwarden.pkg | tail -n 1
# The phone asks for its SIM PIN at boot; type the device's own, as its user would.
pin=$(sed -n 's/^sim-pin *= *//p' "$DEVICE/config")
if [ -n "$pin" ] && emuctl sim | grep -q 'asks for the PIN'; then
  emuctl sim unlock "$pin" > /dev/null && echo "typed the SIM PIN"
fi
emuctl run '\Program Files\Hushwarden\Hushwarden.exe' > /dev/null
echo
echo "Hushwarden runs on the device; its day view is on the screen."
echo "Console: $(cat "$DEVICE/run/console.url" 2>/dev/null || echo 'not available')"
echo "The event log follows. Press Ctrl-C to shut the device down."
emuctl log --follow || true

#!/usr/bin/env bash
# A long trial of the notification that survives a kill of the host: each round
# arms one notification due within a moment, kills the host with SIGKILL at a
# random time around its firing and starts it again. At the end every
# notification must have started its program once or twice (a kill between the
# start and the drop starts it once more), and none may be pending.
# The suite's fast version kills the host at the exact moments
# (tests/platform/notifications_test.cpp); this one is run by hand:
#
# usage: tests/scripts/notification_kill_trial.sh BIN_DIR [ROUNDS]   (500 by default)
set -euo pipefail
bin=$(cd "$1" && pwd)
rounds=${2:-500}
work=$(mktemp -d)
device="$work/dev"
emuctl() { "$bin/emuctl" --device "$device" "$@"; }
# The pending notifications, without the list's heading.
pending() { emuctl notifications | tail -n +2; }
cleanup() {
  emuctl stop > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

emuctl init --system-ui no --sim-pin '' > /dev/null
cp "$bin/probe" "$device/root/Windows/probe.exe"
emuctl start > /dev/null
emuctl time rate 10 > /dev/null  # a device second is 100 ms
for ((i = 1; i <= rounds; i++)); do
  emuctl notify --at +1 --app '\Windows\probe.exe' --args "exit $i" > /dev/null
  # 60 to 160 ms: before, at and after the firing.
  sleep "0.$(printf '%03d' $((60 + RANDOM % 100)))"
  kill -9 "$(cat "$device/run/host.pid")"
  sleep 0.05
  emuctl start > /dev/null
  ((i % 50 == 0)) && echo "$i rounds"
done
# The last ones fire after the last start; wait for them, with a bound.
for ((t = 0; t < 100; t++)); do
  [ -z "$(pending)" ] && break
  sleep 0.1
done
left=$(pending)
emuctl log > "$work/log"
lost=0 twice=0 more=0
for ((i = 1; i <= rounds; i++)); do
  n=$(grep -c "process.start .*probe.exe \"exit $i\"\$" "$work/log" || true)
  if ((n == 0)); then lost=$((lost + 1)); elif ((n == 2)); then twice=$((twice + 1)); elif ((n > 2)); then more=$((more + 1)); fi
done
echo "$rounds kills: $lost lost, $twice started twice, $more started more than twice"
[ -z "$left" ] || echo "still pending: $left"
((lost == 0 && more == 0)) && [ -z "$left" ]

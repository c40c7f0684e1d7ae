#!/usr/bin/env bash
# Runs the benchmarks of an already built tree and sums up their figures against
# the goals. Benchmarks report; they never fail the build, so this exits 0 also
# when a goal is missed or a benchmark could not run.
#
#   scripts/bench.sh BUILD_DIR
set -uo pipefail

build=${1:-build}
bin="$build/bin"
benches=(registry_bench process_start_bench idle_host_bench notification_bench messages_bench gdi_bench screen_bench report_bench schedule_bench wakelaunch_bench dialog_bench calendar_bench calendar_real_bench phone_bench day_view_bench program_start_bench rearm_bench program_memory_bench program_week_bench install_bench)

missing=()
for b in "${benches[@]}"; do
  [ -x "$bin/$b" ] || missing+=("$b")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench: not built in $build: ${missing[*]}"
  echo "bench: the bench/ targets exist only when CMake finds Google Benchmark (libbenchmark-dev);"
  if grep -q '^CMAKE_DISABLE_FIND_PACKAGE_benchmark:[A-Z]*=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "bench: $build/CMakeCache.txt sets CMAKE_DISABLE_FIND_PACKAGE_benchmark=ON; reconfigure with"
    echo "bench:   cmake -S . -B $build -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=OFF"
  fi
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT

# run NAME ARGS...: runs one benchmark, shows its output and keeps its result lines.
run() {
  local name=$1
  shift
  [ -x "$bin/$name" ] || return 0
  echo "=== $name"
  local out status
  out=$("$bin/$name" "$@" 2>&1)
  status=$?
  printf '%s\n' "$out" | grep -v '^result '
  printf '%s\n' "$out" | grep '^result ' >>"$results"
  [ $status -eq 0 ] || echo "bench: $name ended with status $status"
  echo
}

# Other work on the machine stretches every figure here; say how busy it was.
pressure() { awk '/^some/ { sub("avg10=", "", $2); print $2 "%" }' /proc/pressure/cpu 2>/dev/null; }
echo "bench: $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg), CPU pressure (10 s) $(pressure)"
echo

run registry_bench
run process_start_bench 200
run idle_host_bench 5
# 200 single starts, then 1000 pairs 20 ms apart (about 50 s in all).
run notification_bench 200 1000
run messages_bench 2000
run gdi_bench
run screen_bench 200
run dialog_bench 50
run report_bench --benchmark_min_time=0.2
run schedule_bench
run wakelaunch_bench 200
run phone_bench 100
run calendar_bench --benchmark_min_time=0.5
run calendar_real_bench 10
run day_view_bench 200
# The installed program: 30 starts, 200 full re-armings, a day at clock rate
# 1000 (about 90 s) and a week at rate 2000 (about 5 min).
run program_start_bench 30
run rearm_bench 200
run program_memory_bench 1000
run program_week_bench 2000
# 20 updates of the installed package with the program stopped and 20 with it running.
run install_bench 20
# 2000 jumps of the warped clock, a timer tick each.
run warp_bench 2000

# value NAME: a measured figure, empty when the benchmark gave none.
value() { awk -v n="$1" '$1 == "result" && $2 == n { print $3; exit }' "$results"; }

# goal TEXT NAME OP LIMIT UNIT: one summary line; OP is le, lt or eq.
goal() {
  local text=$1 name=$2 op=$3 limit=$4 unit=$5 v verdict
  v=$(value "$name")
  if [ -z "$v" ]; then
    printf '  %-44s %-18s %s\n' "$text" "not measured" "MISS"
    return
  fi
  verdict=$(awk -v v="$v" -v l="$limit" -v op="$op" 'BEGIN {
    ok = (op == "le") ? v <= l : (op == "lt") ? v < l : v == l
    print ok ? "PASS" : "MISS" }')
  printf '  %-44s %-18s %s\n' "$text" "$(printf '%.3f %s' "$v" "$unit")" "$verdict"
}

echo "=== Summary (goal, measured, verdict)"
goal "RegSetValueExW REG_DWORD median <= 0.5 ms" registry_set_median_ms le 0.5 ms
goal "RegQueryValueExW REG_DWORD median <= 0.1 ms" registry_query_median_ms le 0.1 ms
goal "process start median <= 5 ms" process_start_median_ms le 5 ms
goal "idle host CPU over 5 s = 0 ms" idle_cpu_ms eq 0 ms
goal "idle host resident memory < 20 MB" rss_fresh_mb lt 20 MB
goal "resident after 1000 writes < 20 MB" rss_after_load_mb lt 20 MB
goal "notification start median <= 10 ms (rate 1)" notify_start_median_ms le 10 ms
goal "notification starts before their time = 0" notify_early_starts eq 0 starts
goal "pairs 20 ms apart out of order = 0 (of 1000)" notify_pairs_out_of_order eq 0 pairs
goal "cross-process PostMessageW delivery median <= 0.2 ms" post_delivery_median_ms le 0.2 ms
goal "cross-process SendMessageW round trip median <= 0.5 ms" send_round_trip_median_ms le 0.5 ms
goal "repaint 30 lines 240x320 <= 2 ms" gdi_repaint_240x320_median_ms le 2 ms
goal "repaint 30 lines 480x640 <= 2 ms" gdi_repaint_480x640_median_ms le 2 ms
goal "TimeFormat.ini, one time of the day <= 20 us" report_rules_median_us le 20 us
goal "load a schedule of 23 tasks <= 0.2 ms" schedule_load_median_ms le 0.2 ms
goal "save a schedule of 23 tasks <= 0.2 ms" schedule_save_median_ms le 0.2 ms
goal "Wakelaunch start to posted command median <= 5 ms" wakelaunch_post_median_ms le 5 ms
goal "compose screen + PNG 480x640 <= 10 ms" screen_compose_png_median_ms le 10 ms
goal "console key to repaint shown <= 50 ms" console_key_repaint_median_ms le 50 ms
goal "dialog of 40 controls built+painted <= 5 ms" dialog_40_controls_median_ms le 5 ms
goal "combo of 200 entries opened <= 2 ms" combo_200_open_median_ms le 2 ms
goal "caller against 200 patterns <= 20 us" screen_match_200_median_us le 20 us
goal "incoming call to rejected <= 150 ms (50 key)" call_to_rejected_median_ms le 150 ms
goal "calendar scan, 500 appointments <= 20 ms" calendar_scan_500_median_ms le 20 ms
goal "day view paint 480x800 <= 2 ms" dayview_paint_480x800_median_ms le 2 ms
goal "Hushwarden start to armed and shown <= 50 ms" program_start_shown_median_ms le 50 ms
goal "RearmAll, 23 tasks + calendar <= 2 ms" rearm_all_median_ms le 2 ms
goal "Hushwarden resident after a day <= 10 MB" program_rss_day_mb le 10 MB
goal "simulated week of 23 tasks <= 10 min" week_real_minutes le 10 min
goal "week: events missed, doubled or wrong = 0" week_wrong_events eq 0 events
goal "update of the installed package <= 1 s" install_update_median_ms le 1000 ms
goal "warped clock, real time per jump <= 1 ms" warp_jump_ms le 1 ms
for extra in process_start_p90_ms process_start_max_ms process_start_host_cpu_ms idle_wakeups \
  notify_start_p90_ms notify_start_max_ms notify_pairs \
  idle_after_load_cpu_ms rss_peak_mb report_rules_max_us calendar_first_scan_ms call_to_caller_message_median_ms \
  program_start_shown_p90_ms program_start_log_armed_median_ms rearm_all_p90_ms rearm_all_host_cpu_ms \
  rearm_scan_median_ms program_rss_start_mb program_rss_anon_day_mb program_rss_file_day_mb week_rate \
  week_fire_late_max_s install_baseline_emuctl_median_ms install_update_running_median_ms warp_baseline_round_trip_ms; do
  v=$(value "$extra")
  [ -n "$v" ] && printf '  %-44s %s\n' "($extra)" "$v"
done
echo "bench: load average afterwards $(cut -d' ' -f1-3 /proc/loadavg), CPU pressure (10 s) $(pressure)"
exit 0

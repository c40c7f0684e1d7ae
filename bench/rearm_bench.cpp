// The engine's full re-arming after a change of the clock, RearmAll, run in
// this process on a device: the 24 hourly triggers, the 46 events of a 23-task
// schedule (each registration replaces the one before it) and a rescan of a
// calendar of 60 appointments for the calendar task, whose two events are then
// registered again. Every call is timed; the median is the figure for the goal.
// The scan alone is timed too, to show its share.
//
//   rearm_bench [ROUNDS]      (200 when not given)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arming.h"
#include "bench_stats.h"
#include "calendar_tags.h"
#include "database.h"
#include "event_log.h"
#include "program_device.h"
#include "shell_state.h"

namespace {

constexpr int kWarmUp = 5;

double Since(std::int64_t start) {
    return double(hw::bench::MonotonicNs() - start) / 1e6;
}

int ArmedEvents() {
    int armed = 0;
    for (HANDLE h : g_engine.EventNotificationTable)
        if (h) ++armed;
    return armed;
}

// The baseline: what a call writes, as plain SQL in one transaction of a
// database set up as the host sets up its own. 66 notification rows are
// inserted and the 66 of the round before deleted, 132 writes a round.
std::vector<double> BatchBaseline(const std::filesystem::path& file, int rounds) {
    std::string error;
    auto db = hw::host::Database::Open(file, error);
    if (!db) hw::bench::Fail("cannot open the baseline database: " + error);
    constexpr int kRows = 66;
    std::vector<std::int64_t> previous;
    std::vector<double> ms;
    for (int round = 0; round < rounds + kWarmUp; ++round) {
        std::int64_t start = hw::bench::MonotonicNs();
        std::vector<std::int64_t> rows;
        {
            hw::host::Transaction tx(*db);
            for (int i = 0; i < kRows; ++i) {
                auto insert = db->Cached(
                    "INSERT INTO notifications(seq, origin, type, event, application, arguments, "
                    "start_ms, end_ms, has_user, action_flags, title, text, sound, max_sound) "
                    "VALUES(?1, 0, 3, 0, ?2, ?3, ?4, ?4, 0, 0, x'', x'', x'', 0)");
                insert->BindInt(1, round * kRows + i)
                    .BindUtf16(2, u"\\Windows\\StartUp\\hushwarden.exe")
                    .BindUtf16(3, u"1057")
                    .BindInt(4, 1'800'000'000'000 + i * 60000);
                if (insert->Run() != SQLITE_OK) hw::bench::Fail("the baseline insert failed");
                rows.push_back(db->LastInsertId());
            }
            for (std::int64_t row : previous) {
                auto remove = db->Cached("DELETE FROM notifications WHERE handle = ?1");
                remove->BindInt(1, row);
                if (remove->Run() != SQLITE_OK) hw::bench::Fail("the baseline delete failed");
            }
            if (tx.Commit() != SQLITE_OK) hw::bench::Fail("the baseline commit failed");
        }
        previous = std::move(rows);
        if (round >= kWarmUp) ms.push_back(Since(start));
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: %s [ROUNDS]\n", argv[0]);
        return 1;
    }
    hw::bench::BenchDevice device;
    std::ofstream(device.Dir() / "calendar.ics", std::ios::binary) << hw::bench::BenchCalendar();
    device.StartHost();
    // A Wednesday morning 40 minutes before the tagged standup.
    SYSTEMTIME wednesday{2026, 12, 3, 16, 8, 30, 0, 0};
    if (!SetLocalTime(&wednesday)) hw::bench::Fail("cannot set the device clock");

    std::memset(&g_tasks, 0, sizeof g_tasks);
    hw::bench::FillTaskTable(hw::bench::WeekSchedule(), g_tasks);

    std::string error;
    auto db = hw::host::Database::OpenReadOnly(device.Layout().Database(), error);
    if (!db) hw::bench::Fail("cannot read the event log: " + error);
    hw::host::EventLog log(*db);
    auto lastId = [&] {
        std::int64_t id = 0;
        for (;;) {
            auto page = log.Since(id, 1000);
            if (page.empty()) return id;
            id = page.back().id;
        }
    };

    ArmAtStartup();
    for (int i = 0; i < kWarmUp; ++i) RearmAll();
    int armed = ArmedEvents();
    if (g_tasks.slots[kCalendarSlot].kind == TaskKindEmpty)
        hw::bench::Fail("the calendar scan found no tagged appointment");

    // What one call does, from the log.
    std::int64_t before = lastId();
    RearmAll();
    int sets = 0, clears = 0;
    for (const auto& e : log.Since(before, 1000)) {
        if (e.kind == "notification.set") ++sets;
        if (e.kind == "notification.clear") ++clears;
    }

    std::vector<double> rearm, scan;
    hw::bench::ProcStat hostBefore = hw::bench::ReadProcStat(device.HostPid());
    hw::bench::ProcStat selfBefore = hw::bench::ReadProcStat(::getpid());
    for (int i = 0; i < rounds; ++i) {
        std::int64_t start = hw::bench::MonotonicNs();
        RearmAll();
        rearm.push_back(Since(start));
    }
    hw::bench::ProcStat hostAfter = hw::bench::ReadProcStat(device.HostPid());
    hw::bench::ProcStat selfAfter = hw::bench::ReadProcStat(::getpid());
    // Where a call's time goes: the host's work on the requests (its log and
    // notification rows in the database) and this process's own.
    double hostMs = double(hostAfter.cpuNs - hostBefore.cpuNs) / 1e6 / rounds;
    double selfMs = double(selfAfter.cpuNs - selfBefore.cpuNs) / 1e6 / rounds;
    for (int i = 0; i < rounds; ++i) {
        TaskRecord record{};
        record.kind = TaskKindEmpty;
        std::int64_t start = hw::bench::MonotonicNs();
        ScanCalendar(record);
        scan.push_back(Since(start));
        ReleaseTaskTexts(record);
    }
    ClearEventNotifications();
    std::vector<double> baseline = BatchBaseline(device.Dir() / "baseline.db", rounds);

    std::printf(
        "RearmAll, %d calls (after %d not counted): %d events armed, %d registrations and %d "
        "removals per call\n",
        rounds, kWarmUp, armed, sets, clears);
    std::printf("  RearmAll             median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n",
                hw::bench::Median(rearm), hw::bench::Quantile(rearm, 0.9), hw::bench::Max(rearm));
    std::printf("  CPU per call: host %.3f ms, this process %.3f ms\n", hostMs, selfMs);
    std::printf("  its calendar scan    median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n",
                hw::bench::Median(scan), hw::bench::Quantile(scan, 0.9), hw::bench::Max(scan));
    std::printf("  baseline: 132 writes in one SQLite transaction (66 inserts, 66 deletes)\n");
    std::printf("                       median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n",
                hw::bench::Median(baseline), hw::bench::Quantile(baseline, 0.9),
                hw::bench::Max(baseline));
    hw::bench::Result("rearm_all_median_ms", hw::bench::Median(rearm), "ms");
    hw::bench::Result("rearm_all_p90_ms", hw::bench::Quantile(rearm, 0.9), "ms");
    hw::bench::Result("rearm_all_host_cpu_ms", hostMs, "ms");
    hw::bench::Result("rearm_scan_median_ms", hw::bench::Median(scan), "ms");
    hw::bench::Result("rearm_baseline_132_writes_median_ms", hw::bench::Median(baseline), "ms");
    return 0;
}

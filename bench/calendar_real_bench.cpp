// The calendar with real calendars' shapes, on a device:
// - the import of a 1.6 MB export of 4,800 appointments (empty LOCATION and
//   DESCRIPTION lines, zones, series with moved occurrences), goal <= 0.3 s;
//   baseline in the same run: the same bytes wrapped in another component, which
//   the host reads whole and then refuses, i.e. what sending and parsing cost;
// - the program's question for one day (ScanCalendar) over 1,300 series in
//   UTC and three zones, goal <= 60 ms; baseline in the same run: the same scan
//   over 1,300 single appointments, which asks no series for its occurrence;
// - the first scan of each new day after it, when every series meets a day it
//   was not asked about before; baseline: the same over the single appointments.
// Each figure is the median of its rounds; the first round of each is not counted.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "calendar_tags.h"
#include "client/host_call.h"
#include "windows.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string Two(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

const char* kZones[] = {"America/Los_Angeles", "Europe/London", "Europe/Berlin"};

// The VTIMEZONEs an exporter writes for the zones it uses.
std::string Zones() {
    return "BEGIN:VTIMEZONE\r\nTZID:America/Los_Angeles\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0800\r\n"
           "TZOFFSETTO:-0700\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY="
           "2SU\r\n"
           "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:-0700\r\nTZOFFSETTO:-0800\r\n"
           "DTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
           "END:VTIMEZONE\r\n";
}

// 4,800 appointments as a web calendar exports them: every twelfth a weekly
// series, every twenty-fourth with a moved occurrence in its zone.
std::string Export(const char* wrapper) {
    std::string ics = std::string("BEGIN:") + wrapper +
                      "\r\nPRODID:-//bench//export//EN\r\nVERSION:2.0\r\nCALSCALE:GREGORIAN\r\n" +
                      Zones();
    for (int i = 0; i < 4800; ++i) {
        const char* zone = kZones[i % 3];
        std::string day = std::to_string(2020 + i % 7) + Two(1 + i % 12) + Two(1 + i % 28);
        std::string hour = Two(7 + i % 12);
        std::string uid = "appointment-" + std::to_string(i) + "@bench.example.com";
        ics += "BEGIN:VEVENT\r\nDTSTART;TZID=" + std::string(zone) + ":" + day + "T" + hour +
               "0000\r\nDTEND;TZID=" + zone + ":" + day + "T" + hour +
               "4500\r\nDTSTAMP:20260101T120000Z\r\nUID:" + uid +
               "\r\nCREATED:20251220T100000Z\r\nDESCRIPTION:\r\nLAST-MODIFIED:20251220T100000Z\r\n"
               "LOCATION:\r\nSEQUENCE:0\r\nSTATUS:CONFIRMED\r\nSUMMARY:Appointment number " +
               std::to_string(i) + (i % 8 == 3 ? " #s#" : "") + "\r\nTRANSP:OPAQUE\r\n";
        if (i % 12 == 0) ics += "RRULE:FREQ=WEEKLY\r\n";
        ics += "END:VEVENT\r\n";
        if (i % 24 == 0)
            ics += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nRECURRENCE-ID;TZID=" + zone + ":" + day +
                   "T" + hour + "0000\r\nDTSTART;TZID=" + zone + ":" + day + "T" + Two(8 + i % 12) +
                   "0000\r\nDTEND;TZID=" + zone + ":" + day + "T" + Two(8 + i % 12) +
                   "3000\r\nSUMMARY:Appointment number " + std::to_string(i) +
                   " (moved)\r\nLOCATION:\r\nEND:VEVENT\r\n";
    }
    return ics + "END:" + wrapper + "\r\n";
}

// 1,300 appointments: series (daily in UTC, weekly and monthly in a zone, some
// counted) or, for the baseline, single appointments at the same times.
std::string Busy(bool series) {
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//busy//EN\r\n" + Zones();
    const char* rules[] = {"FREQ=DAILY", "FREQ=WEEKLY", "FREQ=WEEKLY;BYDAY=MO,WE,FR",
                           "FREQ=MONTHLY;BYMONTHDAY=16", "FREQ=DAILY;COUNT=400"};
    for (int i = 0; i < 1300; ++i) {
        std::string day = "2026" + Two(1 + i % 9) + Two(1 + i % 28);
        std::string hour = Two(6 + i % 14);
        std::string start = i % 4 == 0 ? "DTSTART:" + day + "T" + hour + "0000Z"
                                       : "DTSTART;TZID=" + std::string(kZones[i % 3]) + ":" + day +
                                             "T" + hour + "0000";
        ics += "BEGIN:VEVENT\r\nUID:busy-" + std::to_string(i) + "\r\nSUMMARY:Busy " +
               std::to_string(i) + (i % 5 == 0 ? " #m#" : "") + "\r\n" + start +
               "\r\nDURATION:PT45M\r\n" +
               (series ? "RRULE:" + std::string(rules[i % 5]) + "\r\n" : "") + "END:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

double HostCpuMs(pid_t host) {
    return double(hw::bench::ReadProcStat(host).cpuNs) / 1e6;
}

// The scans' times, and the host's processor time in each: on a busy machine
// the time to the answer is mostly waiting for a processor. The first scan,
// which walks every rule afresh, is `first`.
std::vector<double> Scans(int rounds, pid_t host, std::vector<double>& hostCpu, double& first) {
    std::vector<double> samples;
    for (int i = 0; i <= rounds; ++i) {
        TaskRecord record{};
        record.kind = TaskKindEmpty;
        double cpu = HostCpuMs(host);
        auto begin = Clock::now();
        ScanCalendar(record);
        double took = Millis(Clock::now() - begin);
        if (i == 0) first = took;
        if (i > 0) samples.push_back(took);
        if (i > 0) hostCpu.push_back(HostCpuMs(host) - cpu);
        ReleaseTaskTexts(record);
    }
    return samples;
}

// The first scan of each of `days` new days after `from` (at 09:30), when
// every series meets a day it was not asked about before.
std::vector<double> NewDayScans(int days, const SYSTEMTIME& from) {
    std::vector<double> samples;
    FILETIME start{};
    SystemTimeToFileTime(&from, &start);
    for (int i = 1; i <= days; ++i) {
        ULARGE_INTEGER t{};
        t.u.LowPart = start.dwLowDateTime;
        t.u.HighPart = start.dwHighDateTime;
        t.QuadPart += ULONGLONG(i) * 24 * 3600 * 10'000'000ULL;
        FILETIME at{t.u.LowPart, t.u.HighPart};
        SYSTEMTIME day{};
        FileTimeToSystemTime(&at, &day);
        if (!SetLocalTime(&day)) hw::bench::Fail("cannot set the device clock");
        TaskRecord record{};
        record.kind = TaskKindEmpty;
        auto begin = Clock::now();
        ScanCalendar(record);
        samples.push_back(Millis(Clock::now() - begin));
        ReleaseTaskTexts(record);
    }
    if (!SetLocalTime(&from)) hw::bench::Fail("cannot set the device clock");
    return samples;
}

void Report(const char* what, const char* name, const std::vector<double>& samples) {
    std::printf("  %-44s median %8.2f ms  p90 %8.2f ms  max %8.2f ms\n", what,
                hw::bench::Median(samples), hw::bench::Quantile(samples, 0.9),
                hw::bench::Max(samples));
    hw::bench::Result(name, hw::bench::Median(samples), "ms");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    hw::bench::BenchDevice device;
    std::filesystem::path file = device.Dir() / "calendar.ics";
    std::ofstream(file, std::ios::binary) << Busy(false);
    device.StartHost();
    // A winter Wednesday: every series in UTC or another zone stands an hour
    // or more from its first time of day.
    SYSTEMTIME wednesday{2026, 12, 3, 16, 9, 30, 0, 0};
    if (!SetLocalTime(&wednesday)) hw::bench::Fail("cannot set the device clock");

    std::vector<double> singlesCpu, seriesCpu;
    double singlesFirst = 0, seriesFirst = 0;
    std::vector<double> singles = Scans(rounds, device.HostPid(), singlesCpu, singlesFirst);
    std::vector<double> singlesNewDay = NewDayScans(rounds, wednesday);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << Busy(true);
    std::vector<double> series = Scans(rounds, device.HostPid(), seriesCpu, seriesFirst);
    std::vector<double> seriesNewDay = NewDayScans(rounds, wednesday);

    std::filesystem::remove(file);
    const std::string text = Export("VCALENDAR"), wrapped = Export("X-BENCH-WRAPPER");
    std::vector<double> imports, refused, importsCpu, refusedCpu;
    // The host's own processor time as well: on a busy machine the time to the
    // answer is mostly waiting for a processor.
    auto hostCpuMs = [&] { return HostCpuMs(device.HostPid()); };
    for (int i = 0; i <= rounds; ++i) {
        double cpu = hostCpuMs();
        auto begin = Clock::now();
        auto reply = platform::CallHost(hw::proto::CalendarImport{wrapped});
        double r = Millis(Clock::now() - begin);
        double rc = hostCpuMs() - cpu;
        if (!reply || reply->status == 0) hw::bench::Fail("the wrapped export was not refused");
        cpu = hostCpuMs();
        begin = Clock::now();
        reply = platform::CallHost(hw::proto::CalendarImport{text});
        double m = Millis(Clock::now() - begin);
        double mc = hostCpuMs() - cpu;
        if (!reply || reply->status != 0 || reply->count != 4800)
            hw::bench::Fail("the export did not import: " + (reply ? reply->error : "no answer"));
        if (i == 0) continue;
        refused.push_back(r);
        imports.push_back(m);
        refusedCpu.push_back(rc);
        importsCpu.push_back(mc);
    }

    std::printf("Calendar with real calendars' shapes, %d rounds each:\n", rounds);
    Report("baseline: scan over 1,300 single appointments", "calendar_day_baseline_median_ms",
           singles);
    Report("scan over 1,300 series", "calendar_day_1300_series_median_ms", series);
    Report("baseline: host CPU, scan over singles", "calendar_day_baseline_host_cpu_ms",
           singlesCpu);
    Report("host CPU, scan over series", "calendar_day_1300_series_host_cpu_ms", seriesCpu);
    std::printf("  first scans (not counted above): singles %.2f ms, series %.2f ms\n",
                singlesFirst, seriesFirst);
    Report("baseline: first scan of a new day, singles", "calendar_new_day_baseline_median_ms",
           singlesNewDay);
    Report("first scan of a new day, 1,300 series", "calendar_new_day_1300_series_median_ms",
           seriesNewDay);
    std::printf("  (export of %.2f MB)\n", double(text.size()) / 1e6);
    Report("baseline: the export read and refused", "calendar_import_baseline_median_ms", refused);
    Report("import of 4,800 appointments", "calendar_import_4800_median_ms", imports);
    Report("baseline: host CPU, read and refused", "calendar_import_baseline_host_cpu_ms",
           refusedCpu);
    Report("host CPU, import", "calendar_import_4800_host_cpu_ms", importsCpu);
    return 0;
}

// How closely a notification's program starts at its due time, at clock rate 1.
//
// Latency: one notification at a time, due a little ahead, starts the probe with
// "stamp"; the probe writes the monotonic time its WinMain began. The due device
// time is turned into the monotonic instant the device clock reaches it (from
// the shared clock page), and the difference is the start's lateness; a
// negative one would be a start before its time.
//
// Order: pairs of notifications due 20 ms apart ("stamp A<i>" then "stamp B<i>"),
// a new pair every 40 ms so that the starts interleave as they would on a busy
// device; a pair is in order when A's WinMain began before B's.
//
//   notification_bench [STARTS] [PAIRS]      (200 and 1000 when not given)
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "clock_page.h"
#include "kernel/device_time.h"
#include "windows.h"

namespace {

constexpr std::int64_t kLeadMs = 30;       // how far ahead a latency notification is due
constexpr std::int64_t kPairGapMs = 20;    // between the two notifications of a pair
constexpr std::int64_t kPairEveryMs = 40;  // between pairs

struct Due {
    std::int64_t deviceMs;  // the notification's time
    std::int64_t mono;      // when the device clock reaches it
};

// A due time `leadMs` (or more, to the next whole millisecond) ahead.
Due DueIn(const hw::ClockPage& page, std::int64_t leadMs) {
    std::int64_t mono = hw::bench::MonotonicNs();
    hw::ClockReading now = hw::ReadClock(page, mono);
    std::int64_t deviceMs = (now.deviceNs + leadMs * 1000000 + 999999) / 1000000;
    return Due{deviceMs, mono + std::int64_t(std::ceil(double(deviceMs * 1000000 - now.deviceNs) /
                                                       now.rate))};
}

void SetStampNotification(std::int64_t deviceMs, const std::u16string& arguments) {
    SYSTEMTIME at{};
    platform::UnixNsToSystemTime(deviceMs * 1000000, true, at);
    std::u16string app = u"\\Windows\\probe.exe", args = arguments;
    CE_NOTIFICATION_TRIGGER trigger{sizeof trigger, CNT_PERIOD, 0, app.data(), args.data(), at, at};
    if (!CeSetUserNotificationEx(nullptr, &trigger, nullptr))
        hw::bench::Fail("CeSetUserNotificationEx failed: error " + std::to_string(GetLastError()));
}

// The probe's stamp under `name`, waiting up to five seconds for it.
std::int64_t AwaitStamp(HKEY key, const std::u16string& name) {
    for (int i = 0; i < 2500; ++i) {
        long long stamp = 0;
        DWORD type = 0, size = sizeof stamp;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&stamp),
                             &size) == ERROR_SUCCESS &&
            size == sizeof stamp)
            return stamp;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    hw::bench::Fail("no stamp " + std::string(name.begin(), name.end()) + " within five seconds");
}

void SleepUntil(std::int64_t mono) {
    timespec t{time_t(mono / 1000000000), long(mono % 1000000000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
}

std::u16string Name(char16_t prefix, int i) {
    std::u16string name(1, prefix);
    for (char c : std::to_string(i)) name += char16_t(c);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    int starts = argc > 1 ? std::atoi(argv[1]) : 200;
    int pairs = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (starts <= 0 || pairs <= 0) {
        std::fprintf(stderr, "usage: %s [STARTS] [PAIRS]\n", argv[0]);
        return 1;
    }
    hw::bench::BenchDevice device;
    device.StartHost();
    device.Install("probe", "\\Windows\\probe.exe");
    const hw::ClockPage* page = hw::MapClockPage(device.Layout().ClockPage(), false);
    if (!page) hw::bench::Fail("cannot map the clock page");
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Probe", 0, nullptr, 0, 0, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        hw::bench::Fail("cannot open HKCU\\Probe");

    // Latency, one start at a time (the first few warm the page cache).
    std::vector<double> lateMs;
    int early = 0;
    for (int i = -3; i < starts; ++i) {
        RegDeleteValueW(key, u"Stamp");
        Due due = DueIn(*page, kLeadMs);
        SetStampNotification(due.deviceMs, u"stamp");
        SleepUntil(due.mono + 5'000'000);
        std::int64_t stamp = AwaitStamp(key, u"Stamp");
        if (i < 0) continue;
        lateMs.push_back(double(stamp - due.mono) / 1e6);
        if (stamp < due.mono) ++early;
    }

    // Order: every pair is set ahead, then the bench waits for the last stamp.
    Due first = DueIn(*page, 1000 + pairs / 2);
    for (int i = 0; i < pairs; ++i) {
        std::int64_t a = first.deviceMs + i * kPairEveryMs;
        SetStampNotification(a, u"stamp " + Name(u'A', i));
        SetStampNotification(a + kPairGapMs, u"stamp " + Name(u'B', i));
    }
    SleepUntil(first.mono + std::int64_t(pairs) * kPairEveryMs * 1000000);
    int inOrder = 0;
    std::vector<double> pairLateMs;
    for (int i = 0; i < pairs; ++i) {
        std::int64_t a = AwaitStamp(key, Name(u'A', i));
        std::int64_t b = AwaitStamp(key, Name(u'B', i));
        if (a < b) ++inOrder;
        std::int64_t dueA = first.mono + std::int64_t(i) * kPairEveryMs * 1000000;
        pairLateMs.push_back(double(a - dueA) / 1e6);
        if (a < dueA || b < dueA + kPairGapMs * 1000000) ++early;
    }
    RegCloseKey(key);

    std::printf("Notification start at rate 1, due time -> the program's WinMain:\n");
    std::printf(
        "  one at a time (%d starts)     median %7.3f ms  p90 %7.3f ms  max %7.3f ms  min %7.3f "
        "ms\n",
        starts, hw::bench::Median(lateMs), hw::bench::Quantile(lateMs, 0.9), hw::bench::Max(lateMs),
        hw::bench::Quantile(lateMs, 0.0));
    std::printf("  pairs 20 ms apart (%d pairs)  median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n",
                pairs, hw::bench::Median(pairLateMs), hw::bench::Quantile(pairLateMs, 0.9),
                hw::bench::Max(pairLateMs));
    std::printf("  starts before their time: %d; pairs in order: %d of %d\n", early, inOrder,
                pairs);
    hw::bench::Result("notify_start_median_ms", hw::bench::Median(lateMs), "ms");
    hw::bench::Result("notify_start_p90_ms", hw::bench::Quantile(lateMs, 0.9), "ms");
    hw::bench::Result("notify_start_max_ms", hw::bench::Max(lateMs), "ms");
    hw::bench::Result("notify_early_starts", early, "starts");
    hw::bench::Result("notify_pairs", pairs, "pairs");
    hw::bench::Result("notify_pairs_out_of_order", pairs - inOrder, "pairs");
    return 0;
}

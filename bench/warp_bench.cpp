// What a jump of the warped clock costs: a program with a timer every device
// second is warped through its ticks, one jump each, and the real time per
// jump is set beside one host round trip measured in the same run.
//
//   warp_bench [TICKS]    (2000 when not given)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_device.h"
#include "bench_stats.h"
#include "client/host_call.h"
#include "windows.h"

namespace {

constexpr int kRoundTrips = 2000;

double RoundTripMs() {
    std::int64_t begin = hw::bench::MonotonicNs();
    for (int i = 0; i < kRoundTrips; ++i)
        if (!platform::CallHost(hw::proto::HostStatus{}))
            hw::bench::Fail("the host did not answer");
    return double(hw::bench::MonotonicNs() - begin) / 1e6 / kRoundTrips;
}

}  // namespace

int main(int argc, char** argv) {
    int ticks = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (ticks <= 0) {
        std::fprintf(stderr, "usage: %s [TICKS]\n", argv[0]);
        return 1;
    }
    hw::bench::BenchDevice device;
    device.StartHost();
    device.Install("warp_probe", "\\Windows\\warp_probe.exe");
    double roundTrip = RoundTripMs();

    std::u16string line = u"ticks ";
    std::string digits = std::to_string(ticks);
    line.append(digits.begin(), digits.end());
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(u"\\Windows\\warp_probe.exe", line.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, nullptr, &info))
        hw::bench::Fail("cannot start the probe");
    auto status = platform::CallHost(hw::proto::HostStatus{});
    if (!status) hw::bench::Fail("the host did not answer");
    // A second more than the ticks take: the last jump is to the warp's end.
    std::int64_t until = status->deviceTimeMs + std::int64_t(ticks + 1) * 1000;
    std::int64_t begin = hw::bench::MonotonicNs();
    auto warp = platform::CallHost(hw::proto::TimeWarp{until, false, 30000});
    double elapsedMs = double(hw::bench::MonotonicNs() - begin) / 1e6;
    if (!warp || warp->status != 0)
        hw::bench::Fail("the warp failed: " + (warp ? warp->reason : std::string("no answer")));
    if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0)
        hw::bench::Fail("the probe did not end after its ticks");

    std::printf("warp: %d device seconds with a timer tick each, %.0f ms real\n", ticks + 1,
                elapsedMs);
    std::printf("  per jump                %.3f ms (goal <= 1 ms)\n", elapsedMs / ticks);
    std::printf("  baseline: one host round trip %.3f ms (ratio %.1f)\n", roundTrip,
                elapsedMs / ticks / roundTrip);
    hw::bench::Result("warp_jump_ms", elapsedMs / ticks, "ms");
    hw::bench::Result("warp_baseline_round_trip_ms", roundTrip, "ms");
    return 0;
}

// The device clock, published by the host in a shared page that every device
// process maps read-only, so reading the time costs no round trip.
//
//   device time (UTC) = deviceBase + (monotonic now - monoBase) * rate
//   tick count        = tickBase   + (monotonic now - monoBase) * rate
//
// The tick count starts at 0 when the device boots and never jumps when the time
// is set. The host writes under a sequence lock: an odd sequence means a write is
// in progress, and a reader retries until it sees the same even value twice.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace hw {

struct ClockPage {
    static constexpr std::uint32_t kMagic = 0x4B4C4348;  // "HCLK"
    std::atomic<std::uint32_t> sequence;
    std::uint32_t magic;
    std::atomic<std::int64_t> monoBaseNs;
    std::atomic<std::int64_t> deviceBaseNs;  // since the Unix epoch
    std::atomic<std::int64_t> tickBaseNs;
    std::atomic<double> rate;
    // Non-zero while the host warps the clock: a thread of a device program
    // then tells the host before it blocks, so that the host knows when every
    // program is idle and the clock may jump.
    std::atomic<std::uint32_t> warping;
};

struct ClockReading {
    std::int64_t deviceNs;  // UTC since the Unix epoch
    std::int64_t tickNs;    // since boot
    double rate;
};

std::int64_t MonotonicNs();
std::int64_t RealtimeNs();

// Computes the device clock at monotonic time `monoNs` from a consistent
// snapshot of the page.
ClockReading ReadClock(const ClockPage& page, std::int64_t monoNs);
inline ClockReading ReadClock(const ClockPage& page) {
    return ReadClock(page, MonotonicNs());
}

// Writer side (host only).
void WriteClock(ClockPage& page, std::int64_t monoBaseNs, std::int64_t deviceBaseNs,
                std::int64_t tickBaseNs, double rate);

// Maps the page file; the host maps it writable (creating it), programs read-only.
// Returns nullptr on failure. The mapping lives until the process ends.
ClockPage* MapClockPage(const std::filesystem::path& file, bool writable);

}  // namespace hw

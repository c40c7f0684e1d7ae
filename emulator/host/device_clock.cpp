/*
 * Keeps the device clock in the shared page and persists it through the database's state table, as
 * an offset from the host's real time plus the rate, so a restarted host resumes as if the clock
 * had run on at real speed. Each change reads the page at one monotonic moment and rewrites it
 * from that moment, which keeps the time that has already passed.
 */
#include "device_clock.h"

#include <cmath>
#include <string>

#include "database.h"

namespace hw::host {
namespace {
constexpr const char* kOffsetKey = "clock.offset_ns";
constexpr const char* kRateKey = "clock.rate";
constexpr std::int64_t kSaveEveryNs = 5'000'000'000LL;
}  // namespace

DeviceClock::DeviceClock(ClockPage& page, Database& db) : page_(page), db_(db) {
    std::int64_t offset = 0;
    double rate = 1.0;
    if (auto saved = db_.GetState(kOffsetKey)) offset = std::stoll(*saved);
    if (auto saved = db_.GetState(kRateKey)) rate = std::stod(*saved);
    // The negated test also rejects NaN, for which every comparison is false.
    if (!(rate > 0 && std::isfinite(rate))) rate = 1.0;
    // A new boot: ticks start again at zero.
    WriteClock(page_, MonotonicNs(), RealtimeNs() + offset, 0, rate);
    // A host killed in the middle of a warp leaves the flag behind.
    SetWarping(false);
}

void DeviceClock::Jump(std::int64_t deviceNs) {
    std::int64_t mono = MonotonicNs();
    ClockReading now = ReadClock(page_, mono);
    WriteClock(page_, mono, now.deviceNs + deviceNs, now.tickNs + deviceNs, now.rate);
}

void DeviceClock::SetTimeNs(std::int64_t deviceNs) {
    std::int64_t mono = MonotonicNs();
    ClockReading now = ReadClock(page_, mono);
    // Unlike Jump, setting the time leaves the tick count alone, so programs do not see the change
    // as time that passed.
    WriteClock(page_, mono, deviceNs, now.tickNs, now.rate);
    Save();
}

bool DeviceClock::SetRate(double rate) {
    if (!(rate > 0 && std::isfinite(rate) && rate <= 100000)) return false;
    std::int64_t mono = MonotonicNs();
    ClockReading now = ReadClock(page_, mono);
    WriteClock(page_, mono, now.deviceNs, now.tickNs, rate);
    Save();
    nextSave_ = 0;
    return true;
}

void DeviceClock::Save() {
    ClockReading now = ReadClock(page_);
    // A device clock 10 s ahead of real time is stored as "10000000000"; the constructor adds it
    // back to the real time.
    db_.SetState(kOffsetKey, std::to_string(now.deviceNs - RealtimeNs()));
    db_.SetState(kRateKey, std::to_string(now.rate));
}

std::optional<std::int64_t> DeviceClock::NextSave() const {
    if (!nextSave_) return std::nullopt;
    return nextSave_;
}

void DeviceClock::SaveWhenDue(std::int64_t nowMono) {
    if (nextSave_ && nextSave_ <= nowMono) {
        Save();
        nextSave_ = 0;
    }
    if (!nextSave_ && Rate() != 1.0) nextSave_ = nowMono + kSaveEveryNs;
}

std::int64_t DeviceClock::MonoDeadline(std::uint32_t deviceMs) const {
    double rate = Rate();
    // Dividing by the rate turns device time into host time: 1000 ms at rate 2 waits 500,000,000
    // ns, rounded up so the deadline never comes early.
    return MonotonicNs() + std::int64_t(std::ceil(double(deviceMs) * 1e6 / rate));
}

std::int64_t DeviceClock::MonoAt(std::int64_t deviceNs) const {
    std::int64_t mono = MonotonicNs();
    ClockReading now = ReadClock(page_, mono);
    if (deviceNs <= now.deviceNs) return mono;
    return mono + std::int64_t(std::ceil(double(deviceNs - now.deviceNs) / now.rate));
}

}  // namespace hw::host

// The host's side of the device clock: it owns the shared clock page, changes
// the time and the rate, and keeps the clock across host restarts.
//
// While the host is down the device's clock runs on at real speed, like a
// phone's real-time clock; its rate (1 = real time) is kept. At a rate other
// than real time the clock is saved every few seconds as well, so that a killed
// host resumes close to where the device was.
#pragma once

#include <cstdint>
#include <optional>

#include "clock_page.h"

namespace hw::host {

class Database;

class DeviceClock {
public:
    // Restores the saved clock (or starts at the real time) and publishes it.
    DeviceClock(ClockPage& page, Database& db);

    ClockReading ReadAt(std::int64_t monoNs) const { return ReadClock(page_, monoNs); }
    std::int64_t NowNs() const { return ReadClock(page_).deviceNs; }
    std::int64_t NowMs() const { return NowNs() / 1000000; }
    double Rate() const { return ReadClock(page_).rate; }
    // The device's tick count (GetTickCount), in milliseconds since boot.
    std::int64_t TickMs() const { return ReadClock(page_).tickNs / 1000000; }

    void SetTimeNs(std::int64_t deviceNs);
    // Moves the clock `deviceNs` ahead at once, the time and the tick count
    // alike: a warp's jump, which programs see as time that passed.
    void Jump(std::int64_t deviceNs);
    // Tells the programs whether the clock warps (they then report when idle).
    void SetWarping(bool warping) { page_.warping.store(warping ? 1 : 0); }
    bool Warping() const { return page_.warping.load() != 0; }
    // Fails for a rate that is not positive and finite or above 100000.
    bool SetRate(double rate);
    // Saves the current offset from the real time so that a restart resumes it.
    void Save();
    // When the next save falls due (host monotonic ns); nothing when none is planned.
    std::optional<std::int64_t> NextSave() const;
    // Saves when a save is due at `nowMono`, and plans the next one while the
    // rate is not real time. A change of rate saves at once and plans anew.
    void SaveWhenDue(std::int64_t nowMono);

    // The monotonic host time at which `deviceMs` from now will have passed.
    std::int64_t MonoDeadline(std::uint32_t deviceMs) const;
    // The monotonic host time at which the device time reaches `deviceNs` at the
    // present rate (now, when it already has).
    std::int64_t MonoAt(std::int64_t deviceNs) const;

private:
    ClockPage& page_;
    Database& db_;
    std::int64_t nextSave_ = 0;  // 0: none planned
};

}  // namespace hw::host

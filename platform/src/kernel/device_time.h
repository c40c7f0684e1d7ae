// The device clock as this process reads it: from the host's shared clock page,
// or from the Linux clock when the process belongs to no device.
#pragma once

#include <cstdint>

#include "clock_page.h"
#include "kernel.h"

namespace platform {

hw::ClockReading ReadDeviceClock();
// Whether the host warps the device's clock now (never for a process that
// belongs to no device).
bool DeviceClockWarps();

// Device tick count in nanoseconds since boot.
inline std::int64_t DeviceTicksNs() {
    return ReadDeviceClock().tickNs;
}

// Conversions between device time (ns since the Unix epoch, UTC) and SYSTEMTIME.
// `local` selects the device's time zone. False for a SYSTEMTIME that is no date.
bool SystemTimeToUnixNs(const SYSTEMTIME& time, bool local, std::int64_t& ns);
void UnixNsToSystemTime(std::int64_t ns, bool local, SYSTEMTIME& time);

}  // namespace platform

// Moving a device's clock forward for a preview. The one place that decides
// how a scratch device gets through its days.
#pragma once

#include <cstdint>

namespace emuctl {

// The clock rate the scratch device runs at while it is advanced.
inline constexpr double kDefaultPreviewRate = 2000;

// Lets the device this process is attached to run until its clock has passed
// `untilMs` (device milliseconds since the epoch), its programs acting as
// they come due. Returns false when the device stops answering or its clock
// does not get there within the real time that `rate` allows (with margin).
//
// It runs the device's clock at `rate` and waits, polling the clock; a
// device's time warp, which jumps the clock while every program is idle,
// would make this exact and fast and is meant to take its place here.
bool AdvanceDevice(std::int64_t untilMs, double rate);

// The device's clock now, or 0 when the device does not answer.
std::int64_t DeviceNowMs();

}  // namespace emuctl

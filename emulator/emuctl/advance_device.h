// Moving a device's clock forward for a preview. The one place that decides
// how a scratch device gets through its days.
#pragma once

#include <cstdint>
#include <string>

namespace emuctl {

// How a scratch device's clock moves: 0 warps it (the default), any other
// rate runs it accelerated, for comparison.
inline constexpr double kWarpRate = 0;

// Lets the device this process is attached to run until its clock has reached
// `untilMs` (device milliseconds since the epoch), its programs acting as they
// come due. Returns false, with `error` saying why, when the device stops
// answering or its clock does not get there.
//
// With kWarpRate the clock runs at rate 1 and warps: the host jumps it straight
// to the next moment anything is due while every program is idle, so the
// programs see the times and the order of a real-time day, and it costs only
// the work they do. With a rate it runs at that rate while this polls it.
bool AdvanceDevice(std::int64_t untilMs, double rate, std::string& error);

// The device's clock now, or 0 when the device does not answer.
std::int64_t DeviceNowMs();

}  // namespace emuctl

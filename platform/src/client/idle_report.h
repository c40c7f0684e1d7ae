// Idle reports for the clock's warp: a thread about to block tells the host
// until when it waits, so that the host can jump the clock once every thread
// of every device program is blocked, and wake the thread at its deadline.
#pragma once

#include <cstdint>

namespace platform {

// Tells the host, while its clock warps, that this thread is about to block
// until its tick count reaches `deadlineTickNs` (-1: until an event comes on
// its connection). The thread must then wait on its host connection. Returns
// false, and tells nothing, when the clock does not warp or there is no host.
bool ReportIdle(std::int64_t deadlineTickNs);

}  // namespace platform

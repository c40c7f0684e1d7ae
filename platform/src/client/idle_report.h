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

// Tells the host, while its clock warps, that this thread is about to block
// until another thread of its program, whose host connection is `waitsFor`,
// has ended, or until its tick count reaches `deadlineTickNs` (-1: no
// deadline). The thread first takes in every event already sent to it (they
// wait in its queue, as they would while it blocks), and must then wait no
// longer than its deadline. Returns false, telling nothing, as ReportIdle.
bool ReportWaitingFor(std::uint64_t waitsFor, std::int64_t deadlineTickNs);

}  // namespace platform

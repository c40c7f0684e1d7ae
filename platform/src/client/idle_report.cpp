#include "idle_report.h"

#include "host_call.h"
#include "kernel/device_time.h"

namespace platform {
namespace {

// The last report of a thread waiting for another, as ReportWaitingFor told it.
struct Told {
    std::uint64_t connection, waitsFor, eventsSeen;
    std::int64_t deadlineTickNs;
    bool operator==(const Told&) const = default;
};
thread_local Told t_told{};

}  // namespace

bool ReportIdle(std::int64_t deadlineTickNs) {
    if (!DeviceClockWarps() || !ConnectHost()) return false;
    t_told = Told{};
    // Counted after connecting: a new connection starts its count afresh.
    return TellHost(hw::proto::ThreadIdle{deadlineTickNs, HostEventsSeen(), 0});
}

bool ReportWaitingFor(std::uint64_t waitsFor, std::int64_t deadlineTickNs) {
    if (!waitsFor || !DeviceClockWarps() || !ConnectHost()) return false;
    while (WaitForHostEvent(0)) {
    }
    // A waiting thread calls this over and over; the host hears again only
    // when there is news: a new wait, or an event taken in (a warp that began
    // sends one to every thread, which makes it busy until it reports again).
    Told now{HostConnectionId(), waitsFor, HostEventsSeen(), deadlineTickNs};
    if (now == t_told) return true;
    t_told = now;
    return TellHost(hw::proto::ThreadIdle{deadlineTickNs, now.eventsSeen, waitsFor});
}

}  // namespace platform

#include "idle_report.h"

#include "host_call.h"
#include "kernel/device_time.h"

namespace platform {

bool ReportIdle(std::int64_t deadlineTickNs) {
    if (!DeviceClockWarps() || !ConnectHost()) return false;
    // Counted after connecting: a new connection starts its count afresh.
    return TellHost(hw::proto::ThreadIdle{deadlineTickNs, HostEventsSeen()});
}

}  // namespace platform

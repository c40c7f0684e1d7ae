// The device protocol: the session and the device as a whole: greeting, status,
// shutdown, the clock and the event log. Included by messages.h, whose request list
// gives these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// ---- session ---------------------------------------------------------------

struct Hello {
    std::uint32_t version;
    std::uint32_t pid;
    std::string program;  // the device path the process runs as, UTF-8
    HW_FIELDS(version, pid, program)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct HostStatus {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t hostPid;
        std::int64_t deviceTimeMs;  // UTC, milliseconds since the Unix epoch
        double rate;
        std::uint32_t processes;
        std::uint32_t connections;
        std::int64_t upSeconds;
        HW_FIELDS(hostPid, deviceTimeMs, rate, processes, connections, upSeconds)
    };
};

struct Shutdown {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- clock -------------------------------------------------------------------

struct SetTime {
    std::int64_t deviceTimeMs;  // UTC, milliseconds since the Unix epoch
    HW_FIELDS(deviceTimeMs)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct SetRate {
    double rate;
    HW_FIELDS(rate)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- event log ------------------------------------------------------------------------

// Lets a device program or tool add its own line to the device's event log.
struct LogEvent {
    std::string kind;
    std::string text;
    HW_FIELDS(kind, text)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

}  // namespace hw::proto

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
        std::uint64_t connection;  // the host's id of this connection
        HW_FIELDS(status, connection)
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

// ---- time warp -----------------------------------------------------------------

// Runs the clock ahead to `untilMs` (device time, UTC), jumping straight to the
// next moment anything is due whenever every device program is idle. The reply
// comes when the warp ends: at the target, by a key or tap, by a request with
// `stop` set (which is answered at once), or because a program stayed busy for
// `busyLimitMs` of real time.
struct TimeWarp {
    std::int64_t untilMs;
    bool stop;
    std::uint32_t busyLimitMs;
    HW_FIELDS(untilMs, stop, busyLimitMs)
    struct Reply {
        std::uint32_t status;  // kTimeout when a program stayed busy
        std::int64_t stoppedAtMs;
        std::string reason;
        std::uint32_t jumps;  // how often the clock jumped
        HW_FIELDS(status, stoppedAtMs, reason, jumps)
    };
};

// Sent, without a reply, by a thread of a device program that is about to block
// while the clock warps: it waits for an event on its connection or until its
// tick count reaches `deadlineTickNs` (-1: no deadline), and has read
// `eventsSeen` events from its connection so far. Any event the host sends it
// afterwards, or a jump that reaches its deadline, makes it busy again. A
// thread that waits for another thread of its program to end names that
// thread's connection in `waitsFor` (0: none): it is busy again once that
// connection has closed, the end it waits for being near.
struct ThreadIdle {
    std::int64_t deadlineTickNs;
    std::uint64_t eventsSeen;
    std::uint64_t waitsFor;
    HW_FIELDS(deadlineTickNs, eventsSeen, waitsFor)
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

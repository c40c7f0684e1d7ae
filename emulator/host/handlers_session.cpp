// Requests about the session and the device as a whole: greeting, status,
// shutdown, the clock and the event log.
#include <unistd.h>

#include <cmath>
#include <ctime>

#include "host.h"
#include "local_time.h"
#include "status_codes.h"
#include "time_input.h"

namespace hw::host {

std::optional<proto::Hello::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                const proto::Hello& r) {
    if (c.greeted || r.version != proto::kProtocolVersion) {
        // Dropping the connection leaves nothing to answer, so nullopt sends no reply.
        Drop(c, c.greeted ? "second hello" : "protocol version mismatch");
        return std::nullopt;
    }
    // The kernel's word on the peer's pid wins over what the client says.
    if (c.pid == 0) c.pid = r.pid;
    // The self-reported program name is capped at 1024 units.
    c.program = r.program.size() > 1024 ? r.program.substr(0, 1024) : r.program;
    c.greeted = true;
    ProcessRecord* known = processes_.Find(c.pid);
    // A process the host spawned counts one more connection, and its name from the spawn replaces
    // whatever the client sent. Any other pid is attached as a new record.
    if (known && known->startedByHost) {
        known->connections++;
        c.program = known->program;
    } else {
        processes_.Attach(c.pid, c.program, clock_->NowMs());
    }
    return proto::Hello::Reply{kOk, c.id};
}

std::optional<proto::HostStatus::Reply> Host::Handle(Connection&, std::uint32_t,
                                                     const proto::HostStatus&) {
    proto::HostStatus::Reply reply{};
    reply.hostPid = std::uint32_t(::getpid());
    reply.deviceTimeMs = clock_->NowMs();
    reply.rate = clock_->Rate();
    reply.processes = std::uint32_t(processes_.Running().size());
    reply.connections = std::uint32_t(connections_.size());
    // Nanoseconds are divided down to whole seconds; 2.9 s reports 2.
    reply.upSeconds = (MonotonicNs() - startedMono_) / 1000000000;
    return reply;
}

std::optional<proto::Shutdown::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                   const proto::Shutdown&) {
    Log("device.shutdown", "requested by " + Describe(c));
    // Only a flag is set here, so the caller still gets its reply.
    stopping_ = true;
    return proto::Shutdown::Reply{kOk};
}

std::optional<proto::SetTime::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                  const proto::SetTime& r) {
    // Beyond the end of 2200 the clock's nanoseconds would run out while it runs.
    if (r.deviceTimeMs < kMinDeviceTimeMs || r.deviceTimeMs > kMaxDeviceTimeMs)
        return proto::SetTime::Reply{kInvalidParameter};
    std::string before = hw::FormatLocalTime(clock_->NowMs());
    // Milliseconds become nanoseconds: 1500 ms sets 1,500,000,000 ns.
    clock_->SetTimeNs(r.deviceTimeMs * 1000000);
    Log("time.set", before + " -> " + hw::FormatLocalTime(r.deviceTimeMs) + " by " + Describe(c));
    OnDeviceTimeSet();
    return proto::SetTime::Reply{kOk};
}

std::optional<proto::SetRate::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                  const proto::SetRate& r) {
    double before = clock_->Rate();
    if (!clock_->SetRate(r.rate)) return proto::SetRate::Reply{kInvalidParameter};
    // Radio switches under way last their device time at the new rate.
    if (before > 0 && r.rate > 0) radios_->Rescale(MonotonicNs(), before / r.rate);
    char text[64];
    std::snprintf(text, sizeof text, "%g", r.rate);
    Log("time.rate", std::string("clock rate ") + text + " by " + Describe(c));
    // The wake timer is re-armed because real-time deadlines move with the rate.
    ArmWakeTimer();
    return proto::SetRate::Reply{kOk};
}

std::optional<proto::LogEvent::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                   const proto::LogEvent& r) {
    // The kind must be 1 to 64 characters and the text at most 4096.
    if (r.kind.empty() || r.kind.size() > 64 || r.text.size() > 4096)
        return proto::LogEvent::Reply{kInvalidParameter};
    Log(r.kind, r.text + " (" + Describe(c) + ")");
    return proto::LogEvent::Reply{kOk};
}

}  // namespace hw::host

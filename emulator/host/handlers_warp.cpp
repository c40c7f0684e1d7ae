// The clock's warp. While it lasts the clock runs at its rate as usual, and
// whenever every device program is idle (each thread blocked, waiting for an
// event or for its deadline, with every event it was sent read) and nothing
// else is under way, the clock jumps straight to the next moment anything is
// due: a thread's deadline (a timer, a Sleep, a timed wait), a notification, a
// radio's switch, or the warp's end. The threads whose deadline came are woken
// and work in real time; the host jumps again once they are idle. A program
// sees the same times and the same order as it would at the clock's rate.
#include <cmath>
#include <cstdio>

#include "host.h"
#include "local_time.h"
#include "status_codes.h"
#include "time_input.h"

namespace hw::host {

bool Host::IsDeviceProgram(const Connection& c) {
    if (!c.greeted) return false;
    const ProcessRecord* p = processes_.Find(c.pid);
    return p && p->running && p->startedByHost;
}

std::optional<proto::TimeWarp::Reply> Host::Handle(Connection& c, std::uint32_t id,
                                                   const proto::TimeWarp& r) {
    std::int64_t nowMs = clock_->NowMs();
    if (r.stop) {
        if (!warp_.Active())
            return proto::TimeWarp::Reply{kNotFound, nowMs, "no warp under way", 0};
        std::uint32_t jumps = warp_.Jumps();
        EndWarp(kOk, "stopped by " + Describe(c));
        return proto::TimeWarp::Reply{kOk, clock_->NowMs(), "stopped", jumps};
    }
    if (warp_.Active()) return proto::TimeWarp::Reply{kBusy, nowMs, "a warp is under way", 0};
    if (r.untilMs <= nowMs || r.untilMs > kMaxDeviceTimeMs || r.busyLimitMs == 0)
        return proto::TimeWarp::Reply{kInvalidParameter, nowMs, "the target is not ahead", 0};
    warp_.Begin(r.untilMs * 1000000, TimeWarp::Waiter{c.id, id},
                std::int64_t(r.busyLimitMs) * 1000000, MonotonicNs());
    clock_->SetWarping(true);
    Log("time.warp", "to " + FormatLocalTime(r.untilMs) + " by " + Describe(c));
    // Threads that blocked before the warp began say now whether they are idle.
    std::vector<std::uint64_t> programs;
    for (auto& [cid, conn] : connections_)
        if (IsDeviceProgram(*conn)) programs.push_back(cid);
    for (std::uint64_t cid : programs) SendEvent(cid, proto::WakeEvent{});
    return std::nullopt;
}

std::optional<proto::ThreadIdle::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                     const proto::ThreadIdle& r) {
    warp_.Idle(c.id, r.deadlineTickNs, r.eventsSeen, r.waitsFor);
    return proto::ThreadIdle::Reply{kOk};
}

std::string Host::BusyProgram(std::int64_t nowTick) {
    // A sleeping device's programs are paused: they cannot run until it wakes.
    if (!power_.On()) return "";
    if (input_.HookDeadline()) return "a keyboard hook";
    for (const ProcessRecord& p : processes_.Running())
        if (p.startedByHost && p.connections == 0) return p.program + " (starting)";
    for (const auto& [id, c] : connections_) {
        if (!IsDeviceProgram(*c)) continue;
        // A thread waiting for another to end is idle while that one has its
        // connection: the other is then idle too, or busy itself, and ends only
        // by running. Once that connection has closed the waiter is waking.
        std::uint64_t waitsFor = warp_.WaitsFor(id);
        if (!warp_.IsIdle(id, nowTick) || (waitsFor && !connections_.count(waitsFor)))
            return Describe(*c);
    }
    return "";
}

void Host::EndWarp(std::uint32_t status, const std::string& reason) {
    TimeWarp::Waiter waiter = warp_.End();
    clock_->SetWarping(false);
    clock_->Save();
    std::int64_t nowMs = clock_->NowMs();
    Log("time.warp", "ended at " + FormatLocalTime(nowMs) + ": " + reason + ", after " +
                         std::to_string(warp_.Jumps()) + " jumps");
    SendReply(waiter.connection, proto::Op::TimeWarp, waiter.request,
              proto::TimeWarp::Reply{status, nowMs, reason, warp_.Jumps()});
}

void Host::StepWarp() {
    if (!warp_.Active()) return;
    std::int64_t mono = MonotonicNs();
    ClockReading now = clock_->ReadAt(mono);
    if (now.deviceNs >= warp_.UntilNs()) {
        EndWarp(kOk, "reached the target");
        return;
    }
    std::string busy = BusyProgram(now.tickNs);
    // Something due now is under way too: it is handled on the next turn.
    std::optional<std::int64_t> notification = notifications_->NextDueMs();
    if (busy.empty() && notification && *notification * 1000000 <= now.deviceNs)
        busy = "a notification that is due";
    if (!busy.empty()) {
        if (auto giveUp = warp_.GiveUpAt(); giveUp && mono >= *giveUp) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", double(warp_.BusyLimitNs()) / 1e9);
            EndWarp(kTimeout, busy + " stayed busy for " + seconds + " s");
        }
        return;
    }
    warp_.AllIdle(mono);

    std::vector<std::optional<std::int64_t>> dues;
    if (notification) dues.push_back(*notification * 1000000);
    if (auto radio = radios_->NextDue())
        dues.push_back(now.deviceNs + std::int64_t(double(*radio - mono) * now.rate));
    std::vector<std::uint64_t> programs;
    for (const auto& [id, c] : connections_) {
        if (!IsDeviceProgram(*c)) continue;
        programs.push_back(id);
        if (auto tick = warp_.Deadline(id)) dues.push_back(now.deviceNs + (*tick - now.tickNs));
    }
    std::optional<std::int64_t> target = JumpTarget(now.deviceNs, warp_.UntilNs(), dues);
    if (!target) return;
    std::int64_t jump = *target - now.deviceNs;
    clock_->Jump(jump);
    warp_.Jumped();
    radios_->Shift(std::int64_t(std::ceil(double(jump) / now.rate)));
    ArmWakeTimer();
    // The threads whose deadline has come wake; the event makes them busy
    // until they report again.
    std::int64_t tick = now.tickNs + jump;
    for (std::uint64_t id : programs)
        if (auto deadline = warp_.Deadline(id); deadline && *deadline <= tick)
            SendEvent(id, proto::WakeEvent{});
    if (*target >= warp_.UntilNs()) EndWarp(kOk, "reached the target");
}

}  // namespace hw::host

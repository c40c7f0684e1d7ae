// Requests about processes and mutexes.
#include <signal.h>

#include <climits>

#include "host.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {
namespace {
constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;
// The longest command line a program can be given, in characters.
constexpr size_t kMaxCommandLine = 32767;
}  // namespace

void Host::OnProcessesEnded(const std::vector<ProcessRecord>& ended) {
    for (const ProcessRecord& p : ended) {
        Log("process.end", "pid " + std::to_string(p.pid) + " " + p.program + " " + p.endedHow);
        for (const ProcessWait& w : processes_.TakeWaits(p.pid))
            SendReply(w.connection, proto::Op::WaitProcess, w.request,
                      proto::WaitProcess::Reply{kOk, kWaitObject0});
        // Its connections are gone or going; handles it held close with it.
        ProcessRecord* record = processes_.Find(p.pid);
        if (record && record->connections <= 0) mutexes_.ProcessGone(p.pid);
        screen_->ProcessGone(p.pid);
    }
}

std::optional<proto::CreateProcess::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                        const proto::CreateProcess& r) {
    // The command-line limit is checked on the UTF-16 length before conversion, so 32768 units
    // fail even if the UTF-8 form would be shorter.
    if (r.devicePath.empty() || r.commandLine.size() > kMaxCommandLine)
        return proto::CreateProcess::Reply{kInvalidParameter, 0};
    std::string program = Utf16ToUtf8(r.devicePath);
    std::string commandLine = Utf16ToUtf8(r.commandLine);
    std::uint32_t pid = 0;
    // Spawn reports the new pid through its out parameter. On any status other than kOk the reply
    // carries pid 0 and the failure is logged with the caller.
    std::uint32_t status =
        processes_.Spawn(layout_, r.hostPath, program, commandLine, clock_->NowMs(), pid);
    if (status != kOk) {
        Log("process.fail", program + " could not start (error " + std::to_string(status) +
                                "), asked by " + Describe(c));
        return proto::CreateProcess::Reply{status, 0};
    }
    Log("process.start", "pid " + std::to_string(pid) + " " + program +
                             (commandLine.empty() ? "" : " \"" + commandLine + "\""));
    return proto::CreateProcess::Reply{kOk, pid};
}

std::optional<proto::WaitProcess::Reply> Host::Handle(Connection& c, std::uint32_t id,
                                                      const proto::WaitProcess& r) {
    std::vector<ProcessRecord> ended;
    // Reaping first means a child that exited since the last reap is seen as ended, and its
    // pending waits are answered, before its record is read here.
    processes_.ReapOne(r.pid, ended);
    OnProcessesEnded(ended);
    ProcessRecord* p = processes_.Find(r.pid);
    // Only processes the host spawned can be waited on. Processes known only from a Hello get
    // kInvalidHandle, and so do unknown pids.
    if (!p || !p->startedByHost) return proto::WaitProcess::Reply{kInvalidHandle, 0};
    if (!p->running) return proto::WaitProcess::Reply{kOk, kWaitObject0};
    // A zero timeout is a poll: a running process answers kWaitTimeout at once and nothing is
    // queued.
    if (r.timeoutMs == 0) return proto::WaitProcess::Reply{kOk, kWaitTimeout};
    std::int64_t deadline =
        r.timeoutMs == kInfinite ? LLONG_MAX : clock_->MonoDeadline(r.timeoutMs);
    // Returning nullopt holds back the reply. OnProcessesEnded sends it later, addressed by
    // connection id and request id, with kWaitObject0.
    processes_.AddWait({c.id, id, r.pid, deadline});
    return std::nullopt;
}

std::optional<proto::ProcessExitCode::Reply> Host::Handle(Connection&, std::uint32_t,
                                                          const proto::ProcessExitCode& r) {
    std::vector<ProcessRecord> ended;
    processes_.ReapOne(r.pid, ended);
    OnProcessesEnded(ended);
    ProcessRecord* p = processes_.Find(r.pid);
    // Unlike a wait, this works for attached processes too. While running is true, exitCode is
    // whatever the record holds.
    if (!p) return proto::ProcessExitCode::Reply{kInvalidHandle, false, 0};
    return proto::ProcessExitCode::Reply{kOk, p->running, p->exitCode};
}

std::optional<proto::TerminateProcess::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                           const proto::TerminateProcess& r) {
    ProcessRecord* p = processes_.Find(r.pid);
    if (!p || !p->running || !p->startedByHost)
        return proto::TerminateProcess::Reply{kInvalidHandle};
    // SIGKILL carries no exit code of its own, so the requested code is kept on the record before
    // the signal is sent.
    p->terminateCode = r.exitCode;
    ::kill(pid_t(r.pid), SIGKILL);
    // The kill is logged whatever ::kill returns, and the reply is kOk.
    Log("process.kill", "pid " + std::to_string(r.pid) + " " + p->program + " by " + Describe(c));
    return proto::TerminateProcess::Reply{kOk};
}

std::optional<proto::ListProcesses::Reply> Host::Handle(Connection&, std::uint32_t,
                                                        const proto::ListProcesses&) {
    proto::ListProcesses::Reply reply;
    // Attached processes are listed too; startedByHost tells them apart from spawned ones.
    for (const ProcessRecord& p : processes_.Running())
        reply.processes.push_back({p.pid, p.program, p.commandLine, p.startedMs, p.startedByHost});
    return reply;
}

std::optional<proto::MutexCreate::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                      const proto::MutexCreate& r) {
    // Names over 260 UTF-16 units are rejected before the table is touched.
    if (r.name.size() > 260) return proto::MutexCreate::Reply{kInvalidParameter, 0, false};
    bool existed = false;
    // The mutex is recorded against both the caller's pid and its connection id. The existed flag
    // set by Create goes back to the caller unchanged.
    std::uint64_t id = mutexes_.Create(r.name, c.pid, c.id, r.initialOwner, existed);
    return proto::MutexCreate::Reply{kOk, id, existed};
}

std::optional<proto::MutexWait::Reply> Host::Handle(Connection& c, std::uint32_t id,
                                                    const proto::MutexWait& r) {
    // Zero maps to deadline 0 (try once), kInfinite to LLONG_MAX, and anything else to a monotonic
    // deadline. For example, 500 ms becomes now plus 500 ms.
    std::int64_t deadline = r.timeoutMs == 0           ? 0
                            : r.timeoutMs == kInfinite ? LLONG_MAX
                                                       : clock_->MonoDeadline(r.timeoutMs);
    bool known = false;
    std::optional<std::uint32_t> result = mutexes_.Wait(r.mutex, c.id, id, deadline, known);
    if (!known) return proto::MutexWait::Reply{kInvalidHandle, 0};
    // A known mutex with no result means the caller is queued. Its reply comes from a later
    // MutexRelease grant.
    if (!result) return std::nullopt;
    return proto::MutexWait::Reply{kOk, *result};
}

std::optional<proto::MutexRelease::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                       const proto::MutexRelease& r) {
    std::vector<MutexTable::Grant> grants;
    if (!mutexes_.Release(r.mutex, c.id, grants)) return proto::MutexRelease::Reply{kNotOwner};
    // Waiters handed the mutex by this release are answered before the releaser gets its own kOk.
    for (const auto& g : grants)
        SendReply(g.connection, proto::Op::MutexWait, g.request,
                  proto::MutexWait::Reply{kOk, g.result});
    return proto::MutexRelease::Reply{kOk};
}

std::optional<proto::MutexClose::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                     const proto::MutexClose& r) {
    // Closing is checked against the caller's pid, not its connection, so any connection of the
    // owning process can close it.
    return proto::MutexClose::Reply{mutexes_.Close(r.mutex, c.pid) ? kOk : kInvalidHandle};
}

}  // namespace hw::host

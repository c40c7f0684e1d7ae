/*
 * Keeps the device's processes by pid and, apart from them, the threads waiting for a process to
 * end. Spawn starts a checked ELF program with posix_spawn and records it as started by the host.
 * Reap or ReapOne collect its end with waitpid, and Ended stores its exit code and a description.
 * Attach and Detach count the connections of processes the host did not start. Ended records stay
 * for exit-code queries until Forget drops the oldest.
 */
#include "process_table.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "child_spawn.h"
#include "status_codes.h"

extern char** environ;

namespace hw::host {
namespace {

// How many ended processes keep their records; once a 257th has ended, Forget drops the oldest
// one.
constexpr size_t kEndedKept = 256;

// Both paths are resolved with symlinks and .. removed, so a link inside the root that points
// outside fails. A path that cannot be resolved counts as outside. The added slash stops a sibling
// directory whose name starts with the root's name from matching.
bool InsideRoot(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::error_code ec;
    auto realRoot = std::filesystem::canonical(root, ec);
    if (ec) return false;
    auto realFile = std::filesystem::canonical(file, ec);
    if (ec) return false;
    auto r = realRoot.native() + "/";
    return realFile.native().compare(0, r.size(), r) == 0;
}

// The first bytes of an ELF file; anything else is not a device program.
bool IsProgram(const std::filesystem::path& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    char magic[4] = {};
    size_t n = std::fread(magic, 1, 4, f);
    std::fclose(f);
    return n == 4 && std::memcmp(magic,
                                 "\x7f"
                                 "ELF",
                                 4) == 0;
}

}  // namespace

std::uint32_t ProcessTable::Spawn(const DeviceLayout& layout, const std::string& hostPath,
                                  const std::string& program, const std::string& commandLine,
                                  std::int64_t nowMs, std::uint32_t& pid) {
    std::error_code ec;
    // The checks run in this order, so a missing file reports not found before the root and format
    // checks run.
    if (!std::filesystem::is_regular_file(hostPath, ec)) return kFileNotFound;
    if (!InsideRoot(layout.Root(), hostPath)) return kAccessDenied;
    if (!IsProgram(hostPath)) return kBadExeFormat;

    // The program sees its device, its own device path and the host that
    // started it in the environment, and its command line as its only argument.
    std::vector<std::string> env;
    // Inherited values of the three HW_ variables are dropped first so that each appears once,
    // with this host's values.
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "HW_DEVICE=", 10) != 0 && std::strncmp(*e, "HW_PROGRAM=", 11) != 0 &&
            std::strncmp(*e, "HW_HOST_PID=", 12) != 0)
            env.emplace_back(*e);
    }
    env.push_back("HW_DEVICE=" + std::filesystem::absolute(layout.dir).string());
    env.push_back("HW_PROGRAM=" + program);
    env.push_back("HW_HOST_PID=" + std::to_string(::getpid()));
    std::vector<char*> envp;
    // envp and argv point into env, arg0 and arg1, which must stay alive until posix_spawn
    // returns.
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = hostPath;
    std::string arg1 = commandLine;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};

    // Its own process group, so that a Ctrl-C at the host's terminal reaches the
    // host alone and the host ends its programs in order.
    ChildSpawnAttributes attributes(ChildSpawnAttributes::Group::Own);
    pid_t child = 0;
    int rc = posix_spawn(&child, hostPath.c_str(), nullptr, attributes.Get(), argv, envp.data());
    if (rc != 0)
        return rc == ENOMEM ? kNotEnoughMemory : rc == EACCES ? kAccessDenied : kBadExeFormat;

    pid = std::uint32_t(child);
    ProcessRecord& record = processes_[pid];
    // The record is reset because a pid reused by the system may still hold an ended or attached
    // record.
    record = ProcessRecord{};
    record.pid = pid;
    record.program = program;
    record.commandLine = commandLine;
    record.startedMs = nowMs;
    record.startedByHost = true;
    return 0;
}

void ProcessTable::Ended(ProcessRecord& record, int status) {
    record.running = false;
    char how[64];
    if (WIFEXITED(status)) {
        record.exitCode = std::uint32_t(WEXITSTATUS(status));
        std::snprintf(how, sizeof how, "exit code %u", record.exitCode);
    } else if (WIFSIGNALED(status)) {
        // A code set by TerminateProcess wins; otherwise the signal number is placed under a fixed
        // high mask, so signal 9 gives 0xC0000009.
        record.exitCode =
            record.terminateCode.value_or(0xC0000000u | std::uint32_t(WTERMSIG(status)));
        std::snprintf(how, sizeof how, "killed by signal %d", WTERMSIG(status));
    } else {
        std::snprintf(how, sizeof how, "status %d", status);
    }
    record.endedHow = how;
    ended_.push_back(record.pid);
    // Forget only pops from the front of ended_, so the record just pushed survives and callers
    // may still read it.
    Forget();
}

std::vector<ProcessRecord> ProcessTable::Reap() {
    std::vector<ProcessRecord> ended;
    for (;;) {
        int status = 0;
        // With WNOHANG this returns 0 when no child has ended yet and -1 when there are no
        // children; either ends the loop.
        pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid <= 0) break;
        auto it = processes_.find(std::uint32_t(pid));
        // Children not in the table, or already recorded as ended, are reaped but not reported.
        if (it == processes_.end() || !it->second.running) continue;
        Ended(it->second, status);
        ended.push_back(it->second);
    }
    return ended;
}

void ProcessTable::ReapOne(std::uint32_t pid, std::vector<ProcessRecord>& ended) {
    auto it = processes_.find(pid);
    // Only running host children are waited on; attached processes are not the host's children.
    if (it == processes_.end() || !it->second.running || !it->second.startedByHost) return;
    int status = 0;
    if (::waitpid(pid_t(pid), &status, WNOHANG) == pid_t(pid)) {
        Ended(it->second, status);
        ended.push_back(it->second);
    }
}

ProcessRecord* ProcessTable::Find(std::uint32_t pid) {
    auto it = processes_.find(pid);
    return it == processes_.end() ? nullptr : &it->second;
}

void ProcessTable::Attach(std::uint32_t pid, const std::string& program, std::int64_t nowMs) {
    auto [it, added] = processes_.try_emplace(pid);
    ProcessRecord& record = it->second;
    // A new or stale non-host record is reset; a host-started record keeps its data and only gains
    // a connection.
    if (added || (!record.running && !record.startedByHost)) {
        record = ProcessRecord{};
        record.pid = pid;
        record.program = program;
        record.startedMs = nowMs;
    }
    record.connections++;
}

bool ProcessTable::Detach(std::uint32_t pid) {
    auto it = processes_.find(pid);
    if (it == processes_.end()) return false;
    ProcessRecord& record = it->second;
    if (--record.connections > 0) return false;
    // Host-started records stay after the last connection so that their exit code can still be
    // queried.
    if (!record.startedByHost) processes_.erase(it);
    return true;
}

std::vector<ProcessRecord> ProcessTable::Running() const {
    std::vector<ProcessRecord> out;
    for (const auto& [pid, record] : processes_)
        if (record.running) out.push_back(record);
    return out;
}

std::vector<std::uint32_t> ProcessTable::Children() const {
    std::vector<std::uint32_t> out;
    for (const auto& [pid, record] : processes_)
        if (record.running && record.startedByHost) out.push_back(pid);
    return out;
}

void ProcessTable::Forget() {
    // A pid in ended_ whose record is running again, reused and reattached, is popped without
    // erasing the record.
    while (ended_.size() > kEndedKept) {
        auto it = processes_.find(ended_.front());
        if (it != processes_.end() && !it->second.running) processes_.erase(it);
        ended_.pop_front();
    }
}

namespace {

// Removes matching waits in place, keeping the order of both the taken ones and the remaining
// ones.
std::vector<ProcessWait> TakeIf(std::vector<ProcessWait>& waits, auto matches) {
    std::vector<ProcessWait> taken;
    for (auto w = waits.begin(); w != waits.end();) {
        if (matches(*w)) {
            taken.push_back(*w);
            w = waits.erase(w);
        } else {
            ++w;
        }
    }
    return taken;
}

}  // namespace

std::vector<ProcessWait> ProcessTable::TakeWaits(std::uint32_t pid) {
    return TakeIf(waits_, [&](const ProcessWait& w) { return w.pid == pid; });
}

std::vector<ProcessWait> ProcessTable::ExpireWaits(std::int64_t nowMono) {
    return TakeIf(waits_, [&](const ProcessWait& w) { return w.deadline <= nowMono; });
}

void ProcessTable::DropWaitsOf(std::uint64_t connection) {
    std::erase_if(waits_, [&](const ProcessWait& w) { return w.connection == connection; });
}

std::optional<std::int64_t> ProcessTable::NextWaitDeadline() const {
    std::optional<std::int64_t> next;
    for (const ProcessWait& w : waits_)
        if (!next || w.deadline < *next) next = w.deadline;
    return next;
}

}  // namespace hw::host

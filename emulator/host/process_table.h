// The device's processes: programs the host started for CreateProcessW, and
// programs that attached themselves (tools and tests) while they are connected;
// and the threads that wait for a process to end (WaitForSingleObject on its
// handle), until it ends or their time runs out.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device_config.h"

namespace hw::host {

struct ProcessRecord {
    std::uint32_t pid = 0;
    std::string program;      // device path, UTF-8
    std::string commandLine;  // UTF-8
    std::int64_t startedMs = 0;
    bool startedByHost = false;
    bool running = true;
    std::uint32_t exitCode = 0;
    std::optional<std::uint32_t> terminateCode;  // set by TerminateProcess
    std::string endedHow;                        // "exit code 0", "killed by signal 9"
    int connections = 0;
};

// A thread (its connection and the id of its request) waiting for process `pid`.
struct ProcessWait {
    std::uint64_t connection = 0;
    std::uint32_t request = 0;
    std::uint32_t pid = 0;
    std::int64_t deadline = 0;  // host monotonic ns; LLONG_MAX for none
};

class ProcessTable {
public:
    // Starts `hostPath` as a device program. Returns 0 and the pid, or a platform
    // error code: ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED (outside the device
    // root), ERROR_BAD_EXE_FORMAT (not a program).
    std::uint32_t Spawn(const DeviceLayout& layout, const std::string& hostPath,
                        const std::string& program, const std::string& commandLine,
                        std::int64_t nowMs, std::uint32_t& pid);

    // Collects every child that has ended; returns their records.
    std::vector<ProcessRecord> Reap();
    // Reaps one child now if it has ended (a waiter may ask before SIGCHLD arrives).
    void ReapOne(std::uint32_t pid, std::vector<ProcessRecord>& ended);

    ProcessRecord* Find(std::uint32_t pid);
    // A connection of a process that the host did not start opens or closes.
    void Attach(std::uint32_t pid, const std::string& program, std::int64_t nowMs);
    // Returns true when that was the process's last connection.
    bool Detach(std::uint32_t pid);

    std::vector<ProcessRecord> Running() const;
    // Pids of running children, for shutdown.
    std::vector<std::uint32_t> Children() const;

    void AddWait(const ProcessWait& wait) { waits_.push_back(wait); }
    // Removes and returns the waits for `pid`, which has ended, in the order
    // they began.
    std::vector<ProcessWait> TakeWaits(std::uint32_t pid);
    // Removes and returns the waits whose time is up at `nowMono`.
    std::vector<ProcessWait> ExpireWaits(std::int64_t nowMono);
    // The waiting thread went: its waits go with it.
    void DropWaitsOf(std::uint64_t connection);
    std::optional<std::int64_t> NextWaitDeadline() const;

private:
    void Ended(ProcessRecord& record, int status);
    void Forget();

    std::map<std::uint32_t, ProcessRecord> processes_;
    std::deque<std::uint32_t> ended_;  // oldest first; kept for exit-code queries
    std::vector<ProcessWait> waits_;
};

}  // namespace hw::host

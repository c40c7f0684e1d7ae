// The device protocol: processes and named mutexes. Included by messages.h, whose
// request list gives these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// ---- processes ------------------------------------------------------------------

struct CreateProcess {
    std::u16string devicePath;  // as the program will see itself
    std::string hostPath;       // the mapped file; the host checks it lies in the device root
    std::u16string commandLine;
    HW_FIELDS(devicePath, hostPath, commandLine)
    struct Reply {
        std::uint32_t status;
        std::uint32_t pid;
        HW_FIELDS(status, pid)
    };
};

// Waits until the process has ended or the timeout (device milliseconds,
// 0xFFFFFFFF = forever) has passed. `result` is WAIT_OBJECT_0 or WAIT_TIMEOUT.
struct WaitProcess {
    std::uint32_t pid;
    std::uint32_t timeoutMs;
    HW_FIELDS(pid, timeoutMs)
    struct Reply {
        std::uint32_t status;
        std::uint32_t result;
        HW_FIELDS(status, result)
    };
};

struct ProcessExitCode {
    std::uint32_t pid;
    HW_FIELDS(pid)
    struct Reply {
        std::uint32_t status;
        bool running;
        std::uint32_t exitCode;
        HW_FIELDS(status, running, exitCode)
    };
};

struct TerminateProcess {
    std::uint32_t pid;
    std::uint32_t exitCode;
    HW_FIELDS(pid, exitCode)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct ProcessInfo {
    std::uint32_t pid;
    std::string program;
    std::string commandLine;
    std::int64_t startedMs;  // device time
    bool startedByHost;
    HW_FIELDS(pid, program, commandLine, startedMs, startedByHost)
};

struct ListProcesses {
    HW_NO_FIELDS
    struct Reply {
        std::vector<ProcessInfo> processes;
        HW_FIELDS(processes)
    };
};

// ---- named mutexes -------------------------------------------------------------------

struct MutexCreate {
    std::u16string name;
    bool initialOwner;
    HW_FIELDS(name, initialOwner)
    struct Reply {
        std::uint32_t status;
        std::uint64_t mutex;
        bool existed;
        HW_FIELDS(status, mutex, existed)
    };
};

// `result` is WAIT_OBJECT_0, WAIT_ABANDONED or WAIT_TIMEOUT. The owner is the
// connection (one per thread), so a thread that ends releases what it held.
struct MutexWait {
    std::uint64_t mutex;
    std::uint32_t timeoutMs;
    HW_FIELDS(mutex, timeoutMs)
    struct Reply {
        std::uint32_t status;
        std::uint32_t result;
        HW_FIELDS(status, result)
    };
};

struct MutexRelease {
    std::uint64_t mutex;
    HW_FIELDS(mutex)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct MutexClose {
    std::uint64_t mutex;
    HW_FIELDS(mutex)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

}  // namespace hw::proto

// The device protocol: every request a client can make of the host, with its
// reply. This file is the single declaration both sides compile against.
//
// A frame is a FrameHeader followed by `length` payload bytes, the wire encoding
// of the request or reply named by `op`. Requests carry an id that the reply
// repeats. Status fields are the platform's error codes (0 = success).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

inline constexpr std::uint32_t kProtocolVersion = 1;

struct FrameHeader {
    std::uint32_t length;
    std::uint16_t op;
    std::uint16_t kind;  // FrameKind
    std::uint32_t id;
};
static_assert(sizeof(FrameHeader) == 12);

enum class FrameKind : std::uint16_t { Request = 0, Reply = 1 };

// Registry keys on the wire: the four roots are -1 to -4 (classes root, current
// user, local machine, users); every other key is the host's positive key id.
inline constexpr std::int64_t kRootKeyBase = -1;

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

// ---- registry ------------------------------------------------------------------

struct RegCreateKey {
    std::int64_t parent;
    std::u16string path;
    HW_FIELDS(parent, path)
    struct Reply {
        std::uint32_t status;
        std::int64_t key;
        bool created;
        HW_FIELDS(status, key, created)
    };
};

struct RegOpenKey {
    std::int64_t parent;
    std::u16string path;
    HW_FIELDS(parent, path)
    struct Reply {
        std::uint32_t status;
        std::int64_t key;
        HW_FIELDS(status, key)
    };
};

struct RegQueryValue {
    std::int64_t key;
    std::u16string name;
    HW_FIELDS(key, name)
    struct Reply {
        std::uint32_t status;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        HW_FIELDS(status, type, data)
    };
};

struct RegSetValue {
    std::int64_t key;
    std::u16string name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    HW_FIELDS(key, name, type, data)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct RegDeleteValue {
    std::int64_t key;
    std::u16string name;
    HW_FIELDS(key, name)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct RegDeleteKey {
    std::int64_t parent;
    std::u16string path;
    HW_FIELDS(parent, path)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct RegEnumKey {
    std::int64_t key;
    std::uint32_t index;
    HW_FIELDS(key, index)
    struct Reply {
        std::uint32_t status;
        std::u16string name;
        HW_FIELDS(status, name)
    };
};

struct RegEnumValue {
    std::int64_t key;
    std::uint32_t index;
    HW_FIELDS(key, index)
    struct Reply {
        std::uint32_t status;
        std::u16string name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        HW_FIELDS(status, name, type, data)
    };
};

// Every write is durable when its reply is sent; flushing checkpoints the log.
struct RegFlush {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- data protection -------------------------------------------------------------

struct Protect {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> entropy;
    HW_FIELDS(data, entropy)
    struct Reply {
        std::uint32_t status;
        std::vector<std::uint8_t> blob;
        HW_FIELDS(status, blob)
    };
};

struct Unprotect {
    std::vector<std::uint8_t> blob;
    std::vector<std::uint8_t> entropy;
    HW_FIELDS(blob, entropy)
    struct Reply {
        std::uint32_t status;
        std::vector<std::uint8_t> data;
        HW_FIELDS(status, data)
    };
};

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

// The list of requests. The position in this list is the op number on the wire:
// append new requests at the end.
#define HW_REQUESTS(X)     \
    X(Hello)               \
    X(HostStatus)          \
    X(Shutdown)            \
    X(SetTime)             \
    X(SetRate)             \
    X(RegCreateKey)        \
    X(RegOpenKey)          \
    X(RegQueryValue)       \
    X(RegSetValue)         \
    X(RegDeleteValue)      \
    X(RegDeleteKey)        \
    X(RegEnumKey)          \
    X(RegEnumValue)        \
    X(RegFlush)            \
    X(Protect)             \
    X(Unprotect)           \
    X(CreateProcess)       \
    X(WaitProcess)         \
    X(ProcessExitCode)     \
    X(TerminateProcess)    \
    X(ListProcesses)       \
    X(MutexCreate)         \
    X(MutexWait)           \
    X(MutexRelease)        \
    X(MutexClose)          \
    X(LogEvent)

enum class Op : std::uint16_t {
#define HW_OP_ENUM(name) name,
    HW_REQUESTS(HW_OP_ENUM)
#undef HW_OP_ENUM
        Count
};

template <class T>
struct OpOf;
#define HW_OP_OF(name)                                \
    template <>                                       \
    struct OpOf<name> {                               \
        static constexpr Op value = Op::name;         \
    };
HW_REQUESTS(HW_OP_OF)
#undef HW_OP_OF

const char* OpName(Op op);

}  // namespace hw::proto

// A throwaway device for the benchmarks: a temporary device directory with its
// own host process, which this process attaches to. It is the benchmarks' own
// small counterpart of the whole-device test fixture, without the test
// framework: on any error it says why on stderr and ends the process.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "device_config.h"

namespace hw::bench {

class BenchDevice {
public:
    BenchDevice();
    ~BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    DeviceLayout Layout() const { return DeviceLayout{dir_}; }

    // Starts the host and waits until it accepts connections.
    void StartHost();
    // Ends the host with SIGKILL (used on the way out).
    void KillHost();
    pid_t HostPid() const { return host_; }

    // Copies a program from the build into the device as `devicePath`.
    void Install(const std::string& buildName, const std::string& devicePath);

private:
    std::filesystem::path dir_;
    pid_t host_ = -1;
};

// The directory of the built tools and programs.
std::filesystem::path BinDir();

// Ends the process with a message; the device directory of a live BenchDevice
// is removed first.
[[noreturn]] void Fail(const std::string& why);

// What /proc says about a process.
struct ProcStat {
    std::uint64_t cpuTicks = 0;         // utime + stime, in clock ticks
    std::uint64_t cpuNs = 0;            // time on a CPU from schedstat (0 if unavailable)
    std::uint64_t rssKb = 0;            // VmRSS
    std::uint64_t peakRssKb = 0;        // VmHWM
    std::uint64_t contextSwitches = 0;  // voluntary + involuntary
};
ProcStat ReadProcStat(pid_t pid);
long TicksPerSecond();

// Monotonic clock in nanoseconds, the clock the probe stamps with.
std::int64_t MonotonicNs();

// The baseline of a device program's start: a bare posix_spawn of its file,
// from the call until its main runs, in milliseconds. Without a device in its
// environment a device program says so on standard error at the top of main
// and ends; the first byte of that message arriving on a pipe marks main. So
// this is the start of the binary itself (exec, the dynamic loader, its
// libraries and their initialisers) with nothing of the platform's own start.
double BareSpawnToMainMs(const std::string& file);

}  // namespace hw::bench

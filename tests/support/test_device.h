// A throwaway device for whole-device tests: a temporary device directory with
// its own host process. The test process attaches to it, so the platform calls
// it makes go to this device. Everything is removed when the object goes, also
// when the test fails.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "device_config.h"
#include "event_log.h"
#include "run_emuctl.h"

namespace hw::test {

// Whether a test device starts its system windows (home screen, phone window)
// at boot. Most tests want an empty desktop, so it is off unless asked for.
enum class SystemUi { Off, On };

class TestDevice {
public:
    explicit TestDevice(const DeviceConfig& config = DeviceConfig{},
                        SystemUi systemUi = SystemUi::Off);
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    DeviceLayout Layout() const { return DeviceLayout{dir_}; }

    // Starts the host and waits until it answers (fails the test otherwise).
    void StartHost();
    // Ends the host with SIGKILL, as a crash would.
    void KillHost();
    // Ends the host with SIGTERM and waits for its orderly shutdown.
    void StopHost();
    pid_t HostPid() const { return host_; }

    // Copies a program from the build into the device as `devicePath`.
    void Install(const std::string& buildName, const std::string& devicePath);

    // The event log as it stands.
    std::vector<host::EventLog::Entry> Log() const;
    // Waits until an entry of `kind` containing `text` appears (real seconds).
    bool WaitForLog(const std::string& kind, const std::string& text, double seconds = 10) const;

    // Runs emuctl on this device; returns its exit code and its output. A
    // sanitizer report in its output fails the test.
    // It is ended after `limitSeconds`, as a hang.
    int Emuctl(const std::vector<std::string>& args, std::string* output = nullptr,
               int limitSeconds = kEmuctlLimitSeconds) const;

    // The reports of the address, leak and undefined-behaviour sanitizers (in
    // the sanitizer build) that the host and the programs it started have
    // written to the host's log since the last call. Their exit codes reach no
    // test, so the device fails its test when it goes with reports untaken; a
    // test that makes a program fail on purpose takes them.
    std::vector<std::string> TakeSanitizerReports();

private:
    std::filesystem::path dir_;
    pid_t host_ = -1;
    size_t reportsTaken_ = 0;
};

// The sanitizer reports in a process's output, each from its first line to
// the next report.
std::vector<std::string> SanitizerReports(const std::string& output);

// The directory of the built tools and programs.
std::filesystem::path BinDir();

// Dispatches the calling thread's messages until `done` holds or `seconds` of
// real time have passed; returns whether it held.
bool PumpUntil(const std::function<bool()>& done, double seconds = 5);

// Polls `done` every 10 ms, without dispatching, until it holds or `seconds`
// of real time have passed; returns whether it held.
bool WaitUntil(const std::function<bool()>& done, double seconds = 10);

}  // namespace hw::test

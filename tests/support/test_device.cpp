/*
 * Runs a throwaway device: a temporary directory set up as a device, attached to by the test
 * process, with a host process that can be started, stopped or killed. Tests see the device
 * through emuctl runs (RunEmuctl with a time limit), through the event log read page by page from
 * the device database, and through the host's log, which is scanned for sanitizer reports. The
 * destructor kills any host, fails the test for reports nobody took, and removes the directory and
 * its snapshots. The polling helpers WaitUntil and PumpUntil also live here.
 */
#include "test_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include "database.h"
#include "device_env.h"
#include "host_process.h"
#include "run_emuctl.h"
#include "socket_io.h"
#include "windows.h"

namespace hw::test {

std::filesystem::path BinDir() {
    return HW_BIN_DIR;
}

// Messages are drained before each check, so `done` sees what their dispatch caused; the deadline
// is tested after `done`, so a condition holding at the deadline still counts. Polls every 2 ms.
bool PumpUntil(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// `done` is tried before the deadline is looked at, so a zero timeout still gives one check.
bool WaitUntil(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TestDevice::TestDevice(const DeviceConfig& config, SystemUi systemUi) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hwdevice-XXXXXX").string();
    // mkdtemp fills in the six X's in place, giving each device its own directory.
    dir_ = ::mkdtemp(pattern.data());
    std::string error;
    DeviceConfig profile = config;
    // The `systemUi` argument overrides whatever the config said.
    profile.systemUi = systemUi == SystemUi::On;
    // EXPECT only records a failure; construction carries on either way.
    EXPECT_TRUE(InitDevice(dir_, profile, error)) << error;
    EXPECT_TRUE(platform::AttachDevice(dir_, u"\\Windows\\device_tests.exe", error)) << error;
}

TestDevice::~TestDevice() {
    if (host_ > 0) KillHost();
    // A host started by `emuctl start` is not our child; its pid file names it.
    if (FILE* f = std::fopen(Layout().PidFile().c_str(), "r")) {
        int pid = 0;
        if (std::fscanf(f, "%d", &pid) == 1 && pid > 0) ::kill(pid, SIGKILL);
        std::fclose(f);
    }
    // Reports the test already took are not repeated, since TakeSanitizerReports returns only new
    // ones.
    for (const std::string& report : TakeSanitizerReports())
        ADD_FAILURE() << "the device's host or one of its programs reported:\n" << report;
    // The error_code overload keeps a removal failure from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    // `emuctl snapshot save` keeps the device's snapshots beside it.
    std::filesystem::remove_all(dir_.string() + ".snapshots", ec);
}

void TestDevice::StartHost() {
    std::string error;
    // The host's output goes to host.log in the device directory, where TakeSanitizerReports reads
    // it.
    host_ = StartHostProcess(BinDir() / "devicehost", dir_, dir_ / "host.log", error);
    if (host_ < 0) FAIL() << error;
}

void TestDevice::KillHost() {
    if (host_ <= 0) return;
    ::kill(host_, SIGKILL);
    ::waitpid(host_, nullptr, 0);
    // Setting -1 after reaping makes later calls, and the destructor's, do nothing.
    host_ = -1;
}

void TestDevice::StopHost() {
    if (host_ <= 0) return;
    ::kill(host_, SIGTERM);
    // An orderly shutdown takes well under a second; one that hangs fails the
    // test and is ended, rather than holding the suite up.
    bool ended = WaitUntil([&] { return ::waitpid(host_, nullptr, WNOHANG) == host_; }, 30);
    if (!ended) {
        ADD_FAILURE() << "the host did not end within 30 seconds of SIGTERM";
        ::kill(host_, SIGKILL);
        ::waitpid(host_, nullptr, 0);
    }
    host_ = -1;
}

void TestDevice::Install(const std::string& buildName, const std::string& devicePath) {
    std::string relative = devicePath;
    for (char& c : relative)
        if (c == '\\') c = '/';
    // A leading separator is dropped so the path lands below the root instead of replacing it:
    // "\Windows\a.exe" becomes Root()/Windows/a.exe.
    std::filesystem::path target = Layout().Root() / relative.substr(relative[0] == '/' ? 1 : 0);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(BinDir() / buildName, target,
                               std::filesystem::copy_options::overwrite_existing);
}

// Opens the database read-only on every call and reads the log in pages of 1000 entries, each
// asking for ids after the last one held; a short page ends it. 2500 entries take pages of 1000,
// 1000 and 500; exactly 1000 take one more, empty, page. An unopenable database gives an empty
// log.
std::vector<host::EventLog::Entry> TestDevice::Log() const {
    std::string error;
    auto db = host::Database::OpenReadOnly(Layout().Database(), error);
    if (!db) return {};
    host::EventLog log(*db);
    std::vector<host::EventLog::Entry> all;
    for (;;) {
        auto page = log.Since(all.empty() ? 0 : all.back().id, 1000);
        all.insert(all.end(), page.begin(), page.end());
        if (page.size() < 1000) return all;
    }
}

bool TestDevice::WaitForLog(const std::string& kind, const std::string& text,
                            double seconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The whole log is reread every 10 ms; unlike WaitUntil, the deadline is tested first, so a
    // zero timeout gives no check at all.
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& e : Log())
            if (e.kind == kind && e.text.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int TestDevice::Emuctl(const std::vector<std::string>& args, std::string* output,
                       int limitSeconds) const {
    std::string text;
    int code = RunEmuctl(BinDir() / "emuctl", dir_, args, &text, limitSeconds);
    // Sanitizer reports in emuctl's own output fail the test at once; the output is still handed
    // back whole.
    for (const std::string& report : SanitizerReports(text))
        ADD_FAILURE() << "emuctl reported:\n" << report;
    if (output) *output = std::move(text);
    return code;
}

std::vector<std::string> TestDevice::TakeSanitizerReports() {
    // The host's log: beside the device when the test started the host, in
    // run/ when `emuctl start` did.
    std::vector<std::string> reports;
    // Both host logs are read in full on every call, and a missing file reads as empty.
    for (const std::filesystem::path& log : {dir_ / "host.log", Layout().Run() / "host.log"}) {
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::string& report : SanitizerReports(text)) reports.push_back(std::move(report));
    }
    // `reportsTaken_` counts the reports handed out before, so only those past it return: 3 found
    // with 2 taken gives the third and sets the count to 3. When fewer are found than counted,
    // none return.
    std::vector<std::string> untaken(
        reports.begin() + std::ptrdiff_t(std::min(reportsTaken_, reports.size())), reports.end());
    reportsTaken_ = reports.size();
    return untaken;
}

std::vector<std::string> SanitizerReports(const std::string& output) {
    // How each report begins: "==PID==ERROR: AddressSanitizer: ..." (also for a
    // crash it caught), "==PID==ERROR: LeakSanitizer: ...", and
    // "FILE:LINE:COLUMN: runtime error: ..." for undefined behaviour.
    static const char* const kMarkers[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                           ": runtime error: "};
    std::vector<size_t> starts;
    // Records the offset of each line holding a marker; text before the first marker belongs to no
    // report.
    for (size_t line = 0; line < output.size();) {
        size_t end = output.find('\n', line);
        if (end == std::string::npos) end = output.size();
        std::string_view text(output.data() + line, end - line);
        for (const char* marker : kMarkers)
            if (text.find(marker) != std::string_view::npos) {
                starts.push_back(line);
                break;
            }
        // Stepping past the newline; after the last line this passes the size and ends the loop.
        line = end + 1;
    }
    std::vector<std::string> reports;
    // Each report runs to the next one's start, the last to the end: starts at 40 and 200 give
    // [40,200) and [200,end).
    for (size_t i = 0; i < starts.size(); ++i)
        reports.push_back(output.substr(
            starts[i], i + 1 < starts.size() ? starts[i + 1] - starts[i] : std::string::npos));
    return reports;
}

}  // namespace hw::test

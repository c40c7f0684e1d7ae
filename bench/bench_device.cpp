/*
 * Implements the benchmarks' throwaway device and its measuring helpers. The constructor makes a
 * temporary directory, creates a device in it and attaches this process. StartHost then launches
 * the built host against that directory, and the destructor kills the host and removes the
 * directory. A single global points at the live device, so Fail, reached from anywhere, can kill
 * its host and remove its directory before exiting with status 2. The remaining functions read a
 * process's CPU, memory and context-switch figures from /proc, give a monotonic nanosecond clock,
 * and time a bare spawn up to main.
 */
#include "bench_device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "device_env.h"
#include "host_process.h"
#include "socket_io.h"

namespace hw::bench {
namespace {

// Set by the constructor; the destructor clears it only while it still points at that same device.
BenchDevice* g_live = nullptr;  // removed by Fail() so no device is left behind

// Searching for "\nNAME:" stops a name from matching the tail of a longer one, as
// voluntary_ctxt_switches would inside nonvoluntary_ctxt_switches. The number is read from just
// after the colon, strtoull skipping the spaces, and a missing field gives 0.
std::uint64_t StatusField(const std::string& status, const std::string& name) {
    size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos) return 0;
    return std::strtoull(status.c_str() + at + name.size() + 2, nullptr, 10);
}

// A file that cannot be opened yields an empty string rather than an error.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::filesystem::path BinDir() {
    return HW_BIN_DIR;
}

// std::exit runs no destructors of automatic objects, so the live device is cleaned up here by
// hand; a removal error is ignored.
void Fail(const std::string& why) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    if (g_live) {
        g_live->KillHost();
        std::error_code ec;
        std::filesystem::remove_all(g_live->Dir(), ec);
    }
    std::exit(2);
}

BenchDevice::BenchDevice() {
    // mkdtemp replaces the six X's in place, so pattern holds the new directory's name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "hwbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) Fail("cannot make a temporary directory");
    dir_ = pattern;
    // Registered before the device is created, so a failure in either step below still removes the
    // directory.
    g_live = this;
    std::string error;
    if (!InitDevice(dir_, DeviceConfig{}, error)) Fail("cannot create a device: " + error);
    if (!platform::AttachDevice(dir_, u"\\Windows\\bench.exe", error))
        Fail("cannot attach to the device: " + error);
}

BenchDevice::~BenchDevice() {
    // The host is killed before its directory is removed.
    KillHost();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    if (g_live == this) g_live = nullptr;
}

void BenchDevice::StartHost() {
    std::string error;
    // The host writes its log into the device directory; a negative pid means the start failed and
    // error says why.
    host_ = StartHostProcess(BinDir() / "devicehost", dir_, dir_ / "host.log", error);
    if (host_ < 0) Fail(error);
}

void BenchDevice::KillHost() {
    // Only a positive pid is killed. It is reaped and then reset to -1, so a second call does
    // nothing.
    if (host_ <= 0) return;
    ::kill(host_, SIGKILL);
    ::waitpid(host_, nullptr, 0);
    host_ = -1;
}

void BenchDevice::Install(const std::string& buildName, const std::string& devicePath) {
    std::string relative = devicePath;
    for (char& c : relative)
        if (c == '\\') c = '/';
    // Backslashes become slashes and one leading slash is dropped, so the path joins under the
    // root instead of replacing it: \Windows\a.mui becomes Root()/Windows/a.mui.
    std::filesystem::path target = Layout().Root() / relative.substr(relative[0] == '/' ? 1 : 0);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    // copy_file clears or overwrites ec, so an error left by create_directories does not by itself
    // cause Fail.
    std::filesystem::copy_file(BinDir() / buildName, target,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) Fail("cannot install " + buildName + ": " + ec.message());
}

ProcStat ReadProcStat(pid_t pid) {
    std::string dir = "/proc/" + std::to_string(pid);
    ProcStat s;
    // Fields 14 and 15 of stat; the name in field 2 may hold spaces, so count
    // from the closing parenthesis.
    std::string stat = ReadAll(dir + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) Fail("cannot read " + dir + "/stat");
    // close + 2 skips the parenthesis and the space after it, so the first field read is field 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) s.cpuTicks = std::stoull(field);
        if (i == 15) s.cpuTicks += std::stoull(field);
    }
    // The first number in schedstat is nanoseconds on a CPU; a missing file leaves cpuNs at 0.
    std::istringstream sched(ReadAll(dir + "/schedstat"));
    sched >> s.cpuNs;
    // The leading newline lets StatusField find a field on the first line too.
    std::string status = "\n" + ReadAll(dir + "/status");
    s.rssKb = StatusField(status, "VmRSS");
    s.peakRssKb = StatusField(status, "VmHWM");
    s.contextSwitches = StatusField(status, "voluntary_ctxt_switches") +
                        StatusField(status, "nonvoluntary_ctxt_switches");
    return s;
}

long TicksPerSecond() {
    return ::sysconf(_SC_CLK_TCK);
}

std::int64_t MonotonicNs() {
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    // For example, 3 s and 250 ns give 3,000,000,250.
    return std::int64_t(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double BareSpawnToMainMs(const std::string& file) {
    int pipe[2];
    if (::pipe(pipe) != 0) Fail("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard error becomes the pipe's write end, and the child does not keep the
    // read end.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    std::string arg0 = file, arg1 = "baseline";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    // An empty environment gives the program no device, which is what makes it write at once.
    char* envp[] = {nullptr};
    std::int64_t before = MonotonicNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, file.c_str(), &actions, nullptr, argv, envp) != 0)
        Fail("posix_spawn of " + file + " failed");
    ::close(pipe[1]);
    char byte = 0;
    if (::read(pipe[0], &byte, 1) != 1) Fail("the bare start of " + file + " said nothing");
    double ms = double(MonotonicNs() - before) / 1e6;
    ::close(pipe[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The child is reaped; its exit status is not examined.
    if (::waitpid(pid, &status, 0) != pid) Fail("cannot wait for the bare start of " + file);
    return ms;
}

}  // namespace hw::bench

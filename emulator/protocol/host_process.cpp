/*
 * Starts a device host as a forked child with its stdout and stderr appended to a log. The parent
 * polls the device socket until a connection succeeds, the child exits, or about five seconds
 * pass; in the last case it kills the child and reaps it.
 */
#include "host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "device_config.h"
#include "socket_io.h"

namespace hw {

pid_t StartHostProcess(const std::filesystem::path& program, const std::filesystem::path& deviceDir,
                       const std::filesystem::path& log, std::string& error) {
    pid_t pid = ::fork();
    if (pid < 0) {
        error = "cannot fork";
        return -1;
    }
    if (pid == 0) {
        // In the child, both output streams go to the log. If exec fails, exit code 127 ends the
        // child, and the parent sees that through waitpid as an early end.
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(program.c_str(), program.c_str(), "--device", deviceDir.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    DeviceLayout layout{deviceDir};
    // 1000 tries with 5 ms sleeps make up the five-second limit, not counting the time the
    // connects take.
    for (int i = 0; i < 1000; ++i) {
        int fd = ConnectUnix(layout.Socket());
        if (fd >= 0) {
            ::close(fd);
            return pid;
        }
        int status = 0;
        // WNOHANG checks without blocking; a reaped child means the host ended before it began
        // listening.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            error = "the device host ended at start; see " + log.string();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    error = "the device host did not answer within 5 seconds; see " + log.string();
    return -1;
}

}  // namespace hw

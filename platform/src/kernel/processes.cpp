// Processes: the device host starts them and reports when they end.
#include <unistd.h>

#include "client/host_call.h"
#include "handles.h"
#include "kernel.h"
#include "program_search.h"
#include "utf.h"

namespace {

// Holds only the host's process id; waiting on the process, its exit code and its termination are
// all requested from the host by that id.
class ProcessObject : public platform::KernelObject {
public:
    explicit ProcessObject(DWORD pid) : pid(pid) {}
    DWORD Wait(DWORD milliseconds) override {
        auto r = platform::CallHost(hw::proto::WaitProcess{pid, milliseconds});
        if (!r) return WAIT_FAILED;
        if (r->status != 0) {
            SetLastError(r->status);
            return WAIT_FAILED;
        }
        return r->result;
    }
    const DWORD pid;
};

}  // namespace

BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW,
                    LPPROCESS_INFORMATION info) {
    // As on the phone, the program is named by `application` and the command line
    // holds only its arguments; without an application the first word of the
    // command line names the program.
    std::u16string program(platform::View(application));
    std::u16string arguments(platform::View(commandLine));
    // Without an application, the command line splits at its first space. For example, "tool -a
    // -b" gives the program "tool" and the arguments "-a -b". With no space, the whole line is the
    // program and the arguments are empty.
    if (program.empty()) {
        size_t space = arguments.find(u' ');
        program = arguments.substr(0, space);
        arguments = space == std::u16string::npos ? u"" : arguments.substr(space + 1);
    }
    // This is reached when both strings are empty, or when the command line starts with a space,
    // which leaves an empty first word.
    if (program.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD error = 0;
    // A name without an extension gets .exe. A bare name is looked for beside the running program,
    // then in \Windows.
    auto found = platform::FindProgramFile(program, u".exe", error);
    if (!found) {
        SetLastError(error);
        return FALSE;
    }
    auto r = platform::CallHost(
        hw::proto::CreateProcess{found->device, found->host.string(), arguments});
    if (!r) return FALSE;
    if (r->status != 0) {
        SetLastError(r->status);
        return FALSE;
    }
    if (info) {
        // A single object backs both handles, so waiting on either one asks the host about the
        // same process.
        auto object = std::make_shared<ProcessObject>(r->pid);
        info->hProcess = platform::AddHandle(object);
        // The primary thread's handle is signalled with the process.
        info->hThread = platform::AddHandle(object);
        info->dwProcessId = r->pid;
        // The thread id repeats the process id, since the host returns only a process id.
        info->dwThreadId = r->pid;
    }
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD code) {
    auto object = platform::LookupHandleAs<ProcessObject>(process);
    // A null code pointer is reported as ERROR_INVALID_HANDLE as well.
    if (!object || !code) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // While the host reports the process as running, the caller receives STILL_ACTIVE instead of
    // an exit code.
    auto r = platform::CallHost(hw::proto::ProcessExitCode{object->pid});
    if (!r) return FALSE;
    if (r->status != 0) {
        SetLastError(r->status);
        return FALSE;
    }
    *code = r->running ? STILL_ACTIVE : r->exitCode;
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT code) {
    auto object = platform::LookupHandleAs<ProcessObject>(process);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto r = platform::CallHost(hw::proto::TerminateProcess{object->pid, code});
    if (!r) return FALSE;
    if (r->status != 0) {
        SetLastError(r->status);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentProcessId() {
    // This id comes from the local getpid call, not from the device host that supplies the ids
    // CreateProcessW returns.
    return DWORD(::getpid());
}

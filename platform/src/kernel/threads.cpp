// Threads. Each runs its start routine on a Linux thread; its handle is signalled
// when the routine returns or the thread calls ExitThread.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "client/host_call.h"
#include "device_env.h"
#include "handles.h"
#include "kernel.h"
#include "wait.h"

namespace {

class ThreadObject : public platform::KernelObject {
public:
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;

    void Finish(DWORD code) {
        std::lock_guard lock(mutex_);
        if (done_) return;
        done_ = true;
        code_ = code;
        cv_.notify_all();
    }
    bool ExitCode(DWORD& code) {
        std::lock_guard lock(mutex_);
        code = done_ ? code_ : STILL_ACTIVE;
        return true;
    }
    // A new thread of a device program connects to the host before its
    // creator goes on: while the clock warps the host never takes the process
    // for idle while a thread it has not heard of yet runs, and a wait for the
    // thread can name its connection.
    void Started() {
        std::lock_guard lock(mutex_);
        started_ = true;
        cv_.notify_all();
    }
    void AwaitStart() {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(1), [this] { return started_ || done_; });
    }
    // The host connection the thread opened as it started (while the clock
    // warped): a waiter names it, so that its wait counts as idle.
    void Connected(std::uint64_t connection) { connection_ = connection; }
    DWORD Wait(DWORD milliseconds) override {
        std::unique_lock lock(mutex_);
        return platform::WaitDeviceTime(
                   lock, cv_, milliseconds, [this] { return done_; }, connection_.load())
                   ? WAIT_OBJECT_0
                   : WAIT_TIMEOUT;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    bool started_ = false;
    DWORD code_ = STILL_ACTIVE;
    std::atomic<std::uint64_t> connection_{0};
};

// The calling thread's object, which the thread signals as it goes. The
// signal is given by this thread-local's destructor, which runs once the
// thread's stack has been unwound: a waiter that then unloads the library the
// thread ran in (an announcer at the program's end) cannot pull code out from
// under frames that ExitThread is still unwinding.
struct ThreadEnd {
    std::shared_ptr<ThreadObject> self;
    DWORD code = 0;
    ~ThreadEnd() {
        if (self) self->Finish(code);
    }
};
thread_local ThreadEnd t_end;

void* Trampoline(void* arg) {
    std::unique_ptr<std::shared_ptr<ThreadObject>> holder(
        static_cast<std::shared_ptr<ThreadObject>*>(arg));
    t_end.self = *holder;
    holder.reset();
    // A thread of a device program connects as it starts: a thread waiting for
    // it names the connection, so that the wait counts as idle should the
    // clock warp (see WaitDeviceTime).
    if (platform::Device() && platform::ConnectHost())
        t_end.self->Connected(platform::HostConnectionId());
    t_end.self->Started();
    t_end.code = t_end.self->start(t_end.self->parameter);
    return nullptr;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD, LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    object->start = start;
    object->parameter = parameter;
    auto arg = std::make_unique<std::shared_ptr<ThreadObject>>(object);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, Trampoline, arg.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    arg.release();  // the new thread owns it now
    if (platform::Device()) object->AwaitStart();
    if (threadId) *threadId = DWORD(reinterpret_cast<ULONG_PTR>(object.get()) & 0xFFFFFFFF);
    return platform::AddHandle(object);
}

void ExitThread(DWORD code) {
    t_end.code = code;
    // Unwinds the thread's stack (destructors run), then ends the thread, and
    // only then is its handle signalled.
    pthread_exit(nullptr);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD code) {
    auto object = platform::LookupHandleAs<ThreadObject>(thread);
    if (!object || !code) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->ExitCode(*code);
}

DWORD GetCurrentThreadId() {
    return DWORD(::syscall(SYS_gettid));
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = platform::LookupHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(milliseconds);
}

// Mutexes live in the device host, named or not, so that a name is device-wide
// and a mutex held by a thread that ends is released for the next waiter.
#include "client/host_call.h"
#include "handles.h"
#include "kernel.h"
#include "utf.h"

namespace {

class MutexObject : public platform::KernelObject {
public:
    explicit MutexObject(std::uint64_t id) : id_(id) {}
    // When the last reference to this object goes, the host is told to drop the mutex. A
    // destructor has no way to report failure, so the reply is ignored.
    ~MutexObject() override { platform::CallHost(hw::proto::MutexClose{id_}); }

    DWORD Wait(DWORD milliseconds) override {
        auto r = platform::CallHost(hw::proto::MutexWait{id_, milliseconds});
        if (!r) return WAIT_FAILED;
        // A nonzero status is the host's error code, and it reaches the caller as the thread's
        // last error alongside WAIT_FAILED.
        if (r->status != 0) {
            SetLastError(r->status);
            return WAIT_FAILED;
        }
        return r->result;
    }
    BOOL Release() {
        auto r = platform::CallHost(hw::proto::MutexRelease{id_});
        if (!r) return FALSE;
        if (r->status != 0) {
            SetLastError(r->status);
            return FALSE;
        }
        return TRUE;
    }

private:
    std::uint64_t id_;
};

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    std::u16string text(platform::View(name));
    auto r = platform::CallHost(hw::proto::MutexCreate{text, initialOwner != FALSE});
    if (!r) return nullptr;
    if (r->status != 0) {
        SetLastError(r->status);
        return nullptr;
    }
    HANDLE handle = platform::AddHandle(std::make_shared<MutexObject>(r->mutex));
    // The last error is set even on success, so GetLastError tells the caller whether the name
    // already belonged to a mutex in the host.
    SetLastError(r->existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = platform::LookupHandleAs<MutexObject>(mutex);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->Release();
}

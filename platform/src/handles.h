// The process's table of kernel object handles (files, searches, processes,
// threads, mutexes). A HANDLE is an opaque number; closing it drops the table's
// reference, and the object itself goes when its last user lets go.
#pragma once

#include <memory>

#include "kernel.h"

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Waits for the object to be signalled; returns a WAIT_* code. Objects that
    // cannot be waited on fail with ERROR_INVALID_HANDLE.
    virtual DWORD Wait(DWORD milliseconds);
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Removes the handle; false when it was not open.
bool RemoveHandle(HANDLE handle);

}  // namespace platform

#include "handles.h"

#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<ULONG_PTR, std::shared_ptr<KernelObject>> objects;
    // Handle values grow and are never reused within a process, so a stale handle
    // can never name a newer object.
    ULONG_PTR next = 0x1000;
};

Table& TheTable() {
    static Table* table = new Table;  // lives until exit, even past static destructors
    return *table;
}

}  // namespace

DWORD KernelObject::Wait(DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    Table& t = TheTable();
    std::lock_guard lock(t.lock);
    ULONG_PTR value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    Table& t = TheTable();
    std::lock_guard lock(t.lock);
    auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> object;  // released outside the lock
    Table& t = TheTable();
    std::lock_guard lock(t.lock);
    auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == t.objects.end()) return false;
    object = std::move(it->second);
    t.objects.erase(it);
    return true;
}

}  // namespace platform

#include "handles.h"

#include "handle_table.h"

namespace platform {
namespace {

using Table = HandleTable<HANDLE, std::shared_ptr<KernelObject>>;

Table& TheTable() {
    static Table* table = new Table(0x1000, 4);  // lives until exit, even past static destructors
    return *table;
}

}  // namespace

DWORD KernelObject::Wait(DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    return TheTable().Add(std::move(object));
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    return TheTable().Find(handle).value_or(nullptr);
}

bool RemoveHandle(HANDLE handle) {
    // The object, if this was its last handle, goes outside the table's lock.
    return TheTable().Remove(handle);
}

}  // namespace platform

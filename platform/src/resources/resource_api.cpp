// The platform's resource functions, over the module containers.
#include <algorithm>
#include <cstring>

#include "kernel.h"
#include "resource_access.h"
#include "rsrc.h"
#include "winerror.h"

namespace platform::resources {
namespace {

// The container of `module`, with the error for a module that has none.
std::optional<ContainerView> ContainerOrError(HMODULE module) {
    ModuleResources state;
    // Unknown means the handle names no module; any other state without a container is a module
    // with no resources, hence the two error codes.
    auto view = ModuleContainer(module, &state);
    if (!view)
        SetLastError(state == ModuleResources::Unknown ? ERROR_INVALID_HANDLE
                                                       : ERROR_RESOURCE_DATA_NOT_FOUND);
    return view;
}

}  // namespace
}  // namespace platform::resources

using platform::resources::ContainerOrError;
using platform::resources::ContainerView;

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int chars) {
    if (!buffer || chars < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::u16string_view> text;
    // Resource ids are 16-bit; a larger id can match nothing and falls through to the not-found
    // path.
    if (id <= 0xFFFF) {
        if (auto bytes = platform::resources::FindResourceBytes(
                instance, platform::resources::kTypeString, WORD(id)))
            text = platform::resources::DecodeString(*bytes);
    }
    if (!text) {
        // Even on failure, the buffer gets a terminator when it has room for one.
        if (chars > 0) buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // With zero chars, the buffer receives a pointer to the string in place instead of a copy, and
    // the result is its length without the terminator.
    if (chars == 0) {
        *reinterpret_cast<LPCWSTR*>(buffer) = text->data();
        return int(text->size());
    }
    // One slot is kept for the terminator: a 10-character string with chars 5 copies 4 units and
    // returns 4.
    const std::size_t copied = std::min(text->size(), std::size_t(chars - 1));
    std::memcpy(buffer, text->data(), copied * sizeof(WCHAR));
    buffer[copied] = 0;
    return int(copied);
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto view = ContainerOrError(module);
    if (!view) return nullptr;
    // Our containers name resources by number only; a name given as text
    // cannot match any of them.
    if (!IS_INTRESOURCE(type) || !IS_INTRESOURCE(name)) {
        SetLastError(!IS_INTRESOURCE(type) ? ERROR_RESOURCE_TYPE_NOT_FOUND
                                           : ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const WORD typeId = WORD(reinterpret_cast<ULONG_PTR>(type));
    const WORD nameId = WORD(reinterpret_cast<ULONG_PTR>(name));
    // The type is tracked apart from the id so that a failed search can tell an unknown type from
    // an unknown name within that type.
    bool typeSeen = false;
    for (std::size_t i = 0; i < view->Count(); ++i) {
        const auto entry = view->At(i);
        if (entry.type != typeId) continue;
        typeSeen = true;
        // The handle is the address of the directory record, which EntryOf maps back to an index.
        if (entry.id == nameId) return static_cast<HRSRC>(const_cast<void*>(view->Record(i)));
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

namespace {

// The directory entry that `resource` stands for in `module`, or nothing for a
// handle that FindResourceW did not give out for this module.
std::optional<platform::resources::ContainerEntry> EntryOf(HMODULE module, HRSRC resource) {
    auto view = ContainerOrError(module);
    if (!view) return std::nullopt;
    auto index = view->IndexOfRecord(resource);
    if (!index) {
        SetLastError(ERROR_INVALID_HANDLE);
        return std::nullopt;
    }
    return view->At(*index);
}

}  // namespace

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    auto entry = EntryOf(module, resource);
    if (!entry) return nullptr;
    // The data handle is a pointer to the resource's bytes in the container; LockResource hands
    // the same pointer straight back.
    return const_cast<std::uint8_t*>(entry->bytes.data());
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    auto entry = EntryOf(module, resource);
    return entry ? DWORD(entry->bytes.size()) : 0;
}

BOOL FreeResource(HGLOBAL) {
    // Nothing is allocated per resource, so there is nothing to free, and the call always reports
    // FALSE.
    return FALSE;
}

// Which container belongs to a module handle.
#include <dlfcn.h>
#include <link.h>

#include "kernel/module_table.h"
#include "linked_resources.h"
#include "resource_access.h"

namespace platform::resources {
namespace {

// Looks up the main program's link map once, through dlopen(nullptr) and dlinfo, and caches it.
// The result is null if either call fails, and the program then has no linked container.
const void* ProgramLinkMap() {
    static const void* map = [] {
        link_map* lm = nullptr;
        void* self = ::dlopen(nullptr, RTLD_NOW);
        if (self && ::dlinfo(self, RTLD_DI_LINKMAP, &lm) != 0) lm = nullptr;
        return static_cast<const void*>(lm);
    }();
    return map;
}

}  // namespace

// A null handle or the program's handle means the resources linked into the program. Data modules
// get a view over bytes that were validated when loaded. Libraries are found through their link
// map in the registration registry. A handle the module table does not know yields Unknown and
// nothing; otherwise the state is Present or None.
std::optional<ContainerView> ModuleContainer(HMODULE module, ModuleResources* state) {
    ModuleResources ignored;
    // When the caller passes no state pointer, the result is written to a local instead, so the
    // code below needs no null checks.
    ModuleResources& out = state ? *state : ignored;
    std::optional<ContainerView> view;
    out = ModuleResources::None;
    if (!module || module == ProgramModule()) {
        if (const void* map = ProgramLinkMap()) view = LinkedContainer(map);
    } else if (auto m = LookupModule(module)) {
        if (m->kind == ModuleKind::Data) {
            // LoadLibraryExW accepted these bytes as a container, and they
            // stay unchanged for as long as the module is loaded.
            view = ContainerView::Trusted(m->data);
        } else if (m->kind == ModuleKind::Library) {
            link_map* lm = nullptr;
            if (m->library && ::dlinfo(m->library, RTLD_DI_LINKMAP, &lm) == 0 && lm)
                view = LinkedContainer(lm);
        }
    } else {
        out = ModuleResources::Unknown;
        return std::nullopt;
    }
    if (view) out = ModuleResources::Present;
    return view;
}

// Returns the payload span, which points into the container's own bytes.
std::optional<std::span<const std::uint8_t>> FindResourceBytes(HMODULE module, WORD type, WORD id) {
    auto view = ModuleContainer(module);
    if (!view) return std::nullopt;
    auto entry = view->Find(type, id);
    if (!entry) return std::nullopt;
    return entry->bytes;
}

// Matches by pointer identity against each entry's payload start. `data` must be exactly a pointer
// that an earlier lookup handed out.
std::optional<std::span<const std::uint8_t>> ResourceBytesAt(HMODULE module, WORD type,
                                                             const void* data) {
    auto view = ModuleContainer(module);
    if (!view || !data) return std::nullopt;
    for (std::size_t i = 0; i < view->Count(); ++i) {
        auto entry = view->At(i);
        if (entry.type == type && entry.bytes.data() == data) return entry.bytes;
    }
    return std::nullopt;
}

// These loaders give nothing both when the resource is missing and when its bytes fail to decode.
std::optional<BitmapImage> LoadBitmapImage(HMODULE module, WORD id) {
    auto bytes = FindResourceBytes(module, kTypeBitmap, id);
    return bytes ? DecodeBitmap(*bytes) : std::nullopt;
}

std::optional<MenuBarResource> LoadMenuBar(HMODULE module, WORD id) {
    auto bytes = FindResourceBytes(module, kTypeMenuBar, id);
    return bytes ? DecodeMenuBar(*bytes) : std::nullopt;
}

std::optional<DialogTemplate> LoadDialogTemplate(HMODULE module, WORD id) {
    auto bytes = FindResourceBytes(module, kTypeDialog, id);
    return bytes ? DecodeDialog(*bytes) : std::nullopt;
}

}  // namespace platform::resources

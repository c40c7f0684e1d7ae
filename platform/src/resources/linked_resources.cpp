#include "linked_resources.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace platform::resources {
namespace {

struct Registration {
    const void* linkMap;
    const unsigned char* data;
    ContainerView view;
};

struct Registry {
    std::mutex lock;
    std::vector<Registration> entries;
};

// Registrations arrive from static constructors, possibly before this
// library's own statics are made, hence a function-local object that is never
// destroyed (libraries may unregister during exit).
Registry& Linked() {
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

std::optional<ContainerView> LinkedContainer(const void* linkMap) {
    Registry& r = Linked();
    std::lock_guard lock(r.lock);
    for (const Registration& e : r.entries)
        if (e.linkMap == linkMap) return e.view;
    return std::nullopt;
}

}  // namespace platform::resources

extern "C" void HwRegisterResources(const void* anchor, const unsigned char* data,
                                    std::size_t size) {
    using namespace platform::resources;
    Dl_info info{};
    link_map* map = nullptr;
    if (!::dladdr1(anchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) {
        std::fprintf(stderr, "resources: cannot tell which module holds %p; ignored\n", anchor);
        return;
    }
    auto view = ContainerView::Open({data, size});
    if (!view) {
        // The build wrote these bytes, so this is a broken build, not bad input.
        std::fprintf(stderr, "resources: the resources linked into %s are damaged; ignored\n",
                     info.dli_fname ? info.dli_fname : "?");
        return;
    }
    Registry& r = Linked();
    std::lock_guard lock(r.lock);
    r.entries.push_back({map, data, *view});
}

extern "C" void HwUnregisterResources(const unsigned char* data) {
    using namespace platform::resources;
    Registry& r = Linked();
    std::lock_guard lock(r.lock);
    std::erase_if(r.entries, [data](const Registration& e) { return e.data == data; });
}

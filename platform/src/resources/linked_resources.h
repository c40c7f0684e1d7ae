// Resources linked into the program or a library. The source file that the
// resource compiler generates registers its container at start-up (or when
// its library is loaded) and withdraws it on unload; the owning module is the
// loaded object that contains the container's bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "container.h"

// Called by the generated source; `anchor` is any address inside the module.
extern "C" void HwRegisterResources(const void* anchor, const unsigned char* data,
                                    std::size_t size);
extern "C" void HwUnregisterResources(const unsigned char* data);

namespace platform::resources {

// The container linked into the loaded object whose link map is `linkMap`
// (see dlinfo), if it registered one.
std::optional<ContainerView> LinkedContainer(const void* linkMap);

}  // namespace platform::resources

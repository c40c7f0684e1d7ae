// Reading a module's compiled resources: the program's and libraries' own
// (linked in) and language files loaded as data. The resource functions of the
// platform API (LoadStringW, LoadBitmapW, FindResourceW …) are built on these.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "container.h"
#include "payloads.h"
#include "wintypes.h"

namespace platform::resources {

// The raw bytes of resource (type, id) of a module, or nothing when the module
// has no such resource (or is no module). The bytes live as long as the module.
std::optional<std::span<const std::uint8_t>> FindResourceBytes(HMODULE module, WORD type, WORD id);

// The bytes of the resource of `type` in `module` that begin at `data` (as
// LockResource gave them out), or nothing when no such resource begins there.
std::optional<std::span<const std::uint8_t>> ResourceBytesAt(HMODULE module, WORD type,
                                                             const void* data);

// Bitmap resource `id` of `module`, decoded; nothing when absent or damaged.
std::optional<BitmapImage> LoadBitmapImage(HMODULE module, WORD id);

// Menu bar resource `id` of `module` (type kTypeMenuBar), parsed; nothing when
// absent or damaged.
std::optional<MenuBarResource> LoadMenuBar(HMODULE module, WORD id);

// Dialog template `id` of `module`, parsed; nothing when absent or damaged.
std::optional<DialogTemplate> LoadDialogTemplate(HMODULE module, WORD id);

// How a module stands with respect to resources.
enum class ModuleResources { Unknown, None, Present };

// The validated container of a module: a data file's bytes, or what the
// program or a library linked in. NULL stands for the running program.
// `state` tells an unknown handle apart from a module without resources.
std::optional<ContainerView> ModuleContainer(HMODULE module, ModuleResources* state = nullptr);

}  // namespace platform::resources

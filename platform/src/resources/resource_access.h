// Reading a module's compiled resources: the program's and libraries' own
// (linked in) and language files loaded as data. The resource functions of the
// platform API (LoadStringW, LoadBitmapW, FindResourceW …) are built on these.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "wintypes.h"

namespace platform::resources {

// A bitmap resource decoded to 32-bit pixels (0x00RRGGBB), row by row from the top.
struct BitmapImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The raw bytes of resource (type, id) of a module, or nothing when the module
// has no such resource (or is no module). The bytes live as long as the module.
std::optional<std::span<const std::uint8_t>> FindResourceBytes(HMODULE module, WORD type, WORD id);

// Bitmap resource `id` of `module`, decoded; nothing when absent or damaged.
std::optional<BitmapImage> LoadBitmapImage(HMODULE module, WORD id);

}  // namespace platform::resources

// Surfaces to and from PNG files (8-bit RGB), for screenshots and the golden
// pictures of the drawing tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "surface.h"

namespace platform::gdi {

// The picture as PNG bytes, encoded for speed (a live screen is encoded many
// times a second).
bool EncodePng(const Surface& surface, std::vector<std::uint8_t>& out, std::string& error);
bool WritePng(const Surface& surface, const std::filesystem::path& file, std::string& error);
// The picture in `file`, or nullptr with the reason in `error`.
std::unique_ptr<Surface> ReadPng(const std::filesystem::path& file, std::string& error);

}  // namespace platform::gdi

// Writes a container as a C++ source file that links the resources into a
// program or library: the bytes, and a registration that hands them to the
// platform when the module is loaded and withdraws them when it is unloaded.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rescomp {

std::string ContainerSource(std::span<const std::uint8_t> container, const std::string& origin);

}  // namespace rescomp

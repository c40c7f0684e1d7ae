// The names of resource and command ids, read from a C++ header of
// "#define NAME NUMBER" lines that the program's code includes too, so that
// both sides use one definition of every id.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace rescomp {

// Adds the names that `header` defines to `names`. Lines that define no plain
// number (include guards, macros) are passed over. The error, if any, says what
// is wrong and on which line of the header.
std::optional<std::string> ReadIdHeader(const std::filesystem::path& header,
                                        std::map<std::string, std::int64_t>& names);

}  // namespace rescomp

// The grammar of resource sources (see README.md): turns one source file into
// encoded resources, or says what is wrong and where.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler.h"
#include "diagnostic.h"

namespace rescomp {

// Appends the resources of `text` to `out` and the ids headers it reads to
// `headers`; the first error, if any.
std::optional<Diagnostic> ParseSource(const std::string& file, std::string_view text,
                                      std::vector<CompiledResource>& out,
                                      std::vector<std::string>& headers);

// How messages name a resource type ("string", "bitmap" …).
std::string_view TypeName(std::uint16_t type);

}  // namespace rescomp

// Compiles resource sources into one container. Sources are added one by one
// (a program's resources may come from several files); ids must be unique per
// resource type across all of them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostic.h"

namespace rescomp {

struct CompiledResource {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    std::vector<std::uint8_t> bytes;
    Location where;
};

class Compiler {
public:
    // Parses `text` (the contents of `file`); false and Error() at the first
    // mistake. Nothing from a source with a mistake is kept.
    bool Add(const std::string& file, std::string_view text);
    const std::optional<Diagnostic>& Error() const { return error_; }
    const std::vector<CompiledResource>& Resources() const { return resources_; }
    // The ids headers the sources named, for the build's dependencies.
    const std::vector<std::string>& Headers() const { return headers_; }
    // The container of everything added so far.
    std::vector<std::uint8_t> Container() const;

private:
    std::vector<CompiledResource> resources_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, Location> seen_;
    std::vector<std::string> headers_;
    std::optional<Diagnostic> error_;
};

}  // namespace rescomp

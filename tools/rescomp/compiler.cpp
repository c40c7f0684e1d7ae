/*
 * Keeps the resources of every accepted source together with the (type, id) pairs already used,
 * each mapped to where it was first defined. Add parses one source and checks all its resources
 * against those pairs before keeping any of them. Container writes all kept resources, in the
 * order they were added, into one container.
 */
#include "compiler.h"

#include "resources/container.h"
#include "source_parser.h"

namespace rescomp {

namespace res = platform::resources;

bool Compiler::Add(const std::string& file, std::string_view text) {
    std::vector<CompiledResource> parsed;
    std::vector<std::string> headers;
    if (auto error = ParseSource(file, text, parsed, headers)) {
        error_ = std::move(error);
        return false;
    }
    // Checking against a copy leaves `seen_` untouched when a source is rejected part way;
    // duplicates inside one source are caught too, as its earlier resources are already in the
    // copy.
    auto seen = seen_;
    for (const CompiledResource& r : parsed) {
        auto [it, fresh] = seen.emplace(std::pair(r.type, r.id), r.where);
        if (!fresh) {
            const Location& first = it->second;
            error_ = Diagnostic{r.where, "duplicate " + std::string(TypeName(r.type)) + " id " +
                                             std::to_string(r.id) + " (first defined at " +
                                             first.file + ":" + std::to_string(first.line) + ")"};
            return false;
        }
    }
    seen_ = std::move(seen);
    resources_.insert(resources_.end(), parsed.begin(), parsed.end());
    headers_.insert(headers_.end(), headers.begin(), headers.end());
    return true;
}

std::vector<std::uint8_t> Compiler::Container() const {
    std::vector<res::ContainerItem> items;
    items.reserve(resources_.size());
    // The bytes are copied into each item, so the compiler keeps its resources for later calls.
    for (const CompiledResource& r : resources_) items.push_back({r.type, r.id, r.bytes});
    // Ids were checked unique as sources were added, so writing cannot fail.
    return res::WriteContainer(std::move(items)).value_or(std::vector<std::uint8_t>{});
}

}  // namespace rescomp

#include "container_source.h"

#include <cstdio>

namespace rescomp {

std::string ContainerSource(std::span<const std::uint8_t> container, const std::string& origin) {
    std::string out;
    out += "// Resources compiled by rescomp from " + origin + ". Do not edit.\n";
    out += "#include <cstddef>\n\n";
    out +=
        "extern \"C\" void HwRegisterResources(const void* anchor, const unsigned char* data,\n"
        "                                    std::size_t size);\n";
    out += "extern \"C\" void HwUnregisterResources(const unsigned char* data);\n\n";
    out += "namespace {\n\n";
    // Aligned so that strings inside can be read in place as UTF-16.
    out += "alignas(16) const unsigned char kResources[] = {";
    char hex[8];
    for (std::size_t i = 0; i < container.size(); ++i) {
        out += i % 16 == 0 ? "\n    " : " ";
        std::snprintf(hex, sizeof hex, "0x%02x,", container[i]);
        out += hex;
    }
    out += "\n};\n\n";
    out += "struct Registration {\n";
    out +=
        "    Registration() { HwRegisterResources(kResources, kResources, sizeof kResources); }\n";
    out += "    ~Registration() { HwUnregisterResources(kResources); }\n";
    out += "    Registration(const Registration&) = delete;\n";
    out += "    Registration& operator=(const Registration&) = delete;\n";
    out += "};\n";
    out += "const Registration registration;\n\n";
    out += "}  // namespace\n";
    return out;
}

}  // namespace rescomp

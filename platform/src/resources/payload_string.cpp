/*
 * Encodes a string resource as its UTF-16 code units followed by one zero unit. Decodes such a
 * payload in place, returning a view into the caller's bytes rather than a copy.
 */
#include <bit>
#include <cstdint>

#include "byte_io.h"
#include "payloads.h"

namespace platform::resources {

// Strings are handed out in place, as WCHAR pointers into the container.
static_assert(std::endian::native == std::endian::little,
              "string resources are read in place as UTF-16LE");

std::vector<std::uint8_t> EncodeString(std::u16string_view text) {
    ByteWriter out;
    for (char16_t c : text) out.U16(c);
    out.U16(0);
    return out.Take();
}

std::optional<std::u16string_view> DecodeString(std::span<const std::uint8_t> bytes) {
    // The payload needs at least the terminator and only whole 16-bit units: 6 bytes give 2
    // characters plus the terminator.
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(char16_t) != 0)
        return std::nullopt;
    const auto* units = reinterpret_cast<const char16_t*>(bytes.data());
    const std::u16string_view text(units, bytes.size() / 2 - 1);
    // The last unit must be the terminator, and no earlier zero may cut the string short.
    if (units[text.size()] != 0 || text.find(u'\0') != std::u16string_view::npos)
        return std::nullopt;
    return text;
}

}  // namespace platform::resources

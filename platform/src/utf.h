// UTF-8 <-> UTF-16 conversion for the boundary between device text and Linux.
#pragma once

#include <string>
#include <string_view>

#include "utf16.h"

namespace platform {

// Invalid sequences become U+FFFD; nothing is dropped silently.
inline std::string ToUtf8(std::u16string_view text) {
    return hw::Utf16ToUtf8(text);
}
inline std::u16string ToUtf16(std::string_view text) {
    return hw::Utf8ToUtf16(text);
}
// A NUL-terminated device string, or empty for a null pointer.
inline std::u16string_view View(const char16_t* s) {
    return s ? std::u16string_view(s) : std::u16string_view();
}

}  // namespace platform

// UTF-8 <-> UTF-16 conversion for the boundary between device text and Linux.
#pragma once

#include <string>
#include <string_view>

namespace hw {

// Invalid sequences become U+FFFD; nothing is dropped silently.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace hw

/*
 * Turns key text into virtual key codes. The fixed name table is tried first, then a single letter
 * or digit, then a numeric code.
 */
#include "key_names.h"

#include <cctype>
#include <cstdlib>

#include "keyboard.h"

namespace hw {

const std::vector<KeyName>& KeyNames() {
    static const std::vector<KeyName> names = {
        {"soft1", VK_TSOFT1},
        {"soft2", VK_TSOFT2},
        {"talk", VK_TTALK},
        {"end", VK_TEND},
        {"up", VK_TUP},
        {"down", VK_TDOWN},
        {"left", VK_TLEFT},
        {"right", VK_TRIGHT},
        {"action", VK_TACTION},
        {"home", VK_THOME},
        {"back", VK_TBACK},
        {"star", VK_TSTAR},
        {"pound", VK_TPOUND},
        {"volumeup", VK_TVOLUMEUP},
        {"volumedown", VK_TVOLUMEDOWN},
        {"record", VK_TRECORD},
        {"power", VK_OFF},
        {"app1", VK_APP1},
        {"app2", VK_APP2},
        {"app3", VK_APP3},
        {"app4", VK_APP4},
        {"app5", VK_APP5},
        {"app6", VK_APP6},
        {"space", VK_SPACE},
        {"backspace", VK_BACK},
        {"shift", VK_SHIFT},
    };
    return names;
}

std::optional<std::uint32_t> ParseKey(const std::string& text) {
    for (const KeyName& key : KeyNames())
        if (text == key.name) return key.vk;
    // A single letter or digit maps to its uppercase character code, so "a" and "A" both give
    // 0x41.
    if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0])))
        return std::uint32_t(std::toupper(static_cast<unsigned char>(text[0])));
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex and, with a leading zero, octal: "010" gives 8.
    long vk = std::strtol(text.c_str(), &end, 0);
    // The whole text must be consumed and the value must lie in 1 to 0xFE, so "12x" and "256" are
    // refused. The empty check is needed because strtol leaves `end` at the terminator for "".
    if (!text.empty() && !*end && vk > 0 && vk < 0xFF) return std::uint32_t(vk);
    return std::nullopt;
}

}  // namespace hw

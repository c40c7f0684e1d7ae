// The device's keys by name, as emuctl and the console let a person press them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hw {

struct KeyName {
    const char* name;
    std::uint32_t vk;
};

// Every named key of the phone: soft keys, Talk, End, the d-pad and action,
// Home, Back, * and #, volume, record, power, the application keys, and the
// few keys of a keyboard that typing needs.
const std::vector<KeyName>& KeyNames();

// A key name, a single digit or letter, or a virtual key number (decimal or
// 0x hex, 1 to 0xFE).
std::optional<std::uint32_t> ParseKey(const std::string& text);

}  // namespace hw

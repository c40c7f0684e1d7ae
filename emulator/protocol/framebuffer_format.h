// A program's screen file, run/fb-PID: the program draws into it and the host
// composes it with the status bar. A header, then width × height 32-bit pixels
// (0x00RRGGBB), top row first, rows without padding.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace hw {

struct FramebufferHeader {
    std::uint32_t magic;  // kFramebufferMagic
    std::uint32_t width;
    std::uint32_t height;
    // Grows by one whenever a picture is complete (EndPaint, ReleaseDC): the
    // host composes again when it sees a new value.
    std::atomic<std::uint32_t> frame;
};
static_assert(sizeof(FramebufferHeader) == 16);
inline constexpr std::uint32_t kFramebufferMagic = 0x42465748;  // "HWFB"

// The file's name in the device's run folder.
inline std::string FramebufferFileName(std::uint32_t pid) {
    return "fb-" + std::to_string(pid);
}

}  // namespace hw

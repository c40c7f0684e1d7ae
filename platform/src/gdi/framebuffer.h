// The process's screen: a screen-sized picture in shared memory that the
// device host composes with the status bar. It is the file run/fb-<pid> of the
// device: a header, then width × height 32-bit pixels (0x00RRGGBB), top row
// first, rows without padding.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "surface.h"

namespace platform::gdi {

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

class Framebuffer {
public:
    // The framebuffer of this process for its device, made on first use. A
    // process without a device draws into private memory of the default size.
    static std::shared_ptr<Framebuffer> OfProcess();

    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    const std::shared_ptr<Surface>& Pixels() const { return surface_; }
    // Tells the host a picture is complete.
    void Present();
    std::uint32_t Frame() const;
    const std::filesystem::path& File() const { return file_; }

    // Use OfProcess(); public only for make_shared.
    Framebuffer(std::filesystem::path file, void* mapping, std::size_t size, int width, int height);

private:
    std::filesystem::path file_;
    void* mapping_;
    std::size_t size_;
    std::vector<std::uint8_t> privateMemory_;
    std::shared_ptr<Surface> surface_;
};

}  // namespace platform::gdi

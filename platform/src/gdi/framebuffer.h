// The process's screen: a screen-sized picture in shared memory that the
// device host composes with the status bar (the file's layout is in
// framebuffer_format.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "framebuffer_format.h"
#include "surface.h"

namespace platform::gdi {

using hw::FramebufferHeader;
using hw::kFramebufferMagic;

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

/*
 * Framebuffer::OfProcess makes one screen-sized framebuffer per device attach: a header followed
 * by width × height pixels, kept in a file in the device's run directory mapped shared, or in
 * private memory when there is no device or the file fails. The constructor writes the header and
 * wraps the pixels in a Surface. Present increments the header's frame count with release order
 * and Frame reads it with acquire, so a reader that sees a new count also sees the pixels written
 * before it. The destructor unmaps the memory and removes the file.
 */
#include "framebuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#include <new>

#include "device_env.h"

namespace platform::gdi {
namespace {

FramebufferHeader* HeaderAt(void* memory) {
    return static_cast<FramebufferHeader*>(memory);
}

}  // namespace

Framebuffer::Framebuffer(std::filesystem::path file, void* mapping, std::size_t size, int width,
                         int height)
    : file_(std::move(file)), mapping_(mapping), size_(size) {
    // Private memory starts zero-filled, like a freshly truncated file.
    if (!mapping_) {
        privateMemory_.assign(size_, 0);
        mapping_ = privateMemory_.data();
    }
    // The header is built in place; the pixels begin right after it, which is why OfProcess sizes
    // the memory as header plus pixels.
    auto* header = new (mapping_)
        FramebufferHeader{kFramebufferMagic, std::uint32_t(width), std::uint32_t(height), {0}};
    auto* pixels = reinterpret_cast<Pixel*>(header + 1);
    surface_ = std::make_shared<Surface>(width, height, pixels);
}

Framebuffer::~Framebuffer() {
    // Only a real mapping is unmapped; private memory goes with the vector.
    if (privateMemory_.empty() && mapping_) ::munmap(mapping_, size_);
    // The screen of a process that has ended has nothing more to show.
    if (!file_.empty()) ::unlink(file_.c_str());
}

void Framebuffer::Present() {
    HeaderAt(mapping_)->frame.fetch_add(1, std::memory_order_release);
}

std::uint32_t Framebuffer::Frame() const {
    return HeaderAt(mapping_)->frame.load(std::memory_order_acquire);
}

std::shared_ptr<Framebuffer> Framebuffer::OfProcess() {
    static std::mutex mutex;
    static std::shared_ptr<Framebuffer> current;
    // The framebuffer is reused while the device's generation is unchanged; attaching another
    // device makes a new one, and the old one is removed when its last holder lets go.
    static std::uint64_t generation = ~std::uint64_t(0);
    std::lock_guard lock(mutex);
    const DeviceEnv* device = Device();
    std::uint64_t now = device ? device->generation : 0;
    if (current && generation == now) return current;
    generation = now;
    hw::DeviceConfig fallback;
    const hw::DeviceConfig& config = device ? device->config : fallback;
    int width = config.screenWidth, height = config.screenHeight;
    std::size_t size =
        sizeof(FramebufferHeader) + std::size_t(width) * std::size_t(height) * sizeof(Pixel);
    std::filesystem::path file;
    void* mapping = nullptr;
    if (device) {
        file = device->layout.Run() / hw::FramebufferFileName(std::uint32_t(::getpid()));
        // Named by process ID and truncated, then sized; closing the descriptor after mmap keeps
        // the mapping valid.
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (::ftruncate(fd, off_t(size)) == 0) {
                void* m = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
                if (m != MAP_FAILED) mapping = m;
            }
            ::close(fd);
        }
        // Without the shared file the program still draws; only nobody sees it.
        if (!mapping) file.clear();
    }
    current = std::make_shared<Framebuffer>(file, mapping, size, width, height);
    return current;
}

}  // namespace platform::gdi

/*
 * Composes the device's screen into one picture owned by the host. Compose fills the desktop
 * colour, or black when the device is dark. It then copies each layer's rectangle, row by row,
 * from its program's framebuffer file and paints the status bar, the wait cursor and the notice on
 * top. FramebufferOf opens framebuffer files by pid only when first needed and keeps them in
 * framebuffers_; a file is closed when its header stops matching the screen, when ProcessGone
 * runs, or when the Screen is destroyed. Stamp folds in the same inputs plus each program's frame
 * counter, so a caller can compare two stamps instead of composing twice.
 */
#include "screen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

#include "framebuffer_format.h"
#include "png_io.h"
#include "raster.h"

namespace hw::host {
namespace {

using platform::gdi::Pixel;
using platform::gdi::Surface;

// What the screen shows where no program draws.
constexpr Pixel kDesktopColor = 0x2B4C80;

// Each value is folded in together with shifted copies of the running seed, so the result depends
// on the order of the values as well as on the values themselves.
void Mix(std::uint64_t& seed, std::uint64_t value) {
    seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

// pread keeps looping over short reads. End of file (0) or an error returns false, so a truncated
// framebuffer fails the read instead of leaving part of the buffer quietly stale. The shared
// descriptor's file offset is never moved.
bool ReadAll(int fd, void* into, std::size_t bytes, off_t offset) {
    auto* p = static_cast<char*>(into);
    while (bytes > 0) {
        ssize_t n = ::pread(fd, p, bytes, offset);
        if (n <= 0) return false;
        p += n;
        bytes -= std::size_t(n);
        offset += n;
    }
    return true;
}

// The wait cursor: a ring of eight dots in the middle of the screen, shaded
// from dark to light as the phone's turning one looks at a glance.
void PaintWaitCursor(Surface& s) {
    int cx = s.Width() / 2, cy = s.Height() / 2;
    // The ring radius is a twelfth of the smaller side. On 240x320 that gives ring 20 and dot
    // 20/3+1 = 7.
    int ring = std::min(s.Width(), s.Height()) / 12, dot = ring / 3 + 1;
    static const double kSin45 = 0.70710678;
    const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int i = 0; i < 8; ++i) {
        // Diagonal dots are scaled by sin 45° so that all eight lie on one circle. With ring 20, a
        // diagonal dot sits 14 pixels out on each axis instead of 20.
        double scale = (dx[i] != 0 && dy[i] != 0) ? kSin45 : 1.0;
        int x0 = cx + int(dx[i] * ring * scale), y0 = cy + int(dy[i] * ring * scale);
        // The shade runs from 0x20 for the first dot to 0x20+7*0x1C = 0xE4 for the last.
        std::uint32_t shade = std::uint32_t(0x20 + i * 0x1C);
        Pixel color = (shade << 16) | (shade << 8) | 0xFF;  // blue, fading to white
        // Only pixels inside both the dot's circle and the screen are written, so dots near a
        // small screen's edge are clipped.
        for (int y = y0 - dot; y <= y0 + dot; ++y)
            for (int x = x0 - dot; x <= x0 + dot; ++x)
                if ((x - x0) * (x - x0) + (y - y0) * (y - y0) <= dot * dot && x >= 0 && y >= 0 &&
                    x < s.Width() && y < s.Height())
                    s.Row(y)[x] = color;
    }
}

}  // namespace

Screen::Screen(DeviceLayout layout, int width, int height)
    : layout_(std::move(layout)), picture_(width, height) {}

Screen::~Screen() {
    for (const auto& [pid, fd] : framebuffers_) ::close(fd);
}

void Screen::ProcessGone(std::uint32_t pid) {
    waitCursors_.erase(pid);
    if (auto it = framebuffers_.find(pid); it != framebuffers_.end()) {
        ::close(it->second);
        framebuffers_.erase(it);
    }
}

int Screen::FramebufferOf(std::uint32_t pid) {
    // pid 0 stands for no program, so no file is looked up.
    if (pid == 0) return -1;
    auto it = framebuffers_.find(pid);
    if (it == framebuffers_.end()) {
        std::string file = (layout_.Run() / FramebufferFileName(pid)).string();
        // O_NOFOLLOW refuses a symbolic link as the last path component, and O_CLOEXEC keeps the
        // descriptor out of child processes.
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return -1;
        it = framebuffers_.emplace(pid, fd).first;
    }
    std::uint32_t header[3];  // magic, width, height
    // The header is read again on every call, not only on open. A program that rewrites its file
    // with another size is dropped here and reopened on a later call.
    if (!ReadAll(it->second, header, sizeof header, 0) || header[0] != kFramebufferMagic ||
        int(header[1]) != picture_.Width() || int(header[2]) != picture_.Height()) {
        // Not (yet) a picture of this screen: look again next time.
        ::close(it->second);
        framebuffers_.erase(it);
        return -1;
    }
    return it->second;
}

std::uint32_t Screen::FrameCounter(std::uint32_t pid) {
    int fd = FramebufferOf(pid);
    std::uint32_t frame = 0;
    // A program without a fitting framebuffer counts as frame 0.
    if (fd < 0 || !ReadAll(fd, &frame, sizeof frame, offsetof(FramebufferHeader, frame))) return 0;
    return frame;
}

std::uint64_t Screen::Stamp(const ScreenInputs& in) {
    std::uint64_t seed = 0;
    // When dark, nothing else is mixed in, so every dark input gives the same stamp, just as
    // Compose then shows plain black.
    Mix(seed, in.dark);
    if (!in.dark) {
        Mix(seed, in.pid);
        std::set<std::uint32_t> programs;
        for (const ScreenLayer& layer : in.layers) {
            Mix(seed, layer.pid);
            for (int edge :
                 {layer.place.left, layer.place.top, layer.place.right, layer.place.bottom})
                Mix(seed, std::uint64_t(std::uint32_t(edge)));
            // A program with several layers adds its frame counter only once.
            if (programs.insert(layer.pid).second) Mix(seed, FrameCounter(layer.pid));
        }
        Mix(seed, std::hash<std::u16string>{}(in.bar.title));
        Mix(seed, std::hash<std::string>{}(in.bar.clock));
        Mix(seed, std::uint64_t(in.bar.ringer));
        Mix(seed, in.waitCursor);
        Mix(seed, in.bar.keypadLocked);
        Mix(seed, in.notice.has_value());
        if (in.notice) {
            Mix(seed, std::hash<std::u16string>{}(in.notice->title + u"\n" + in.notice->text));
            Mix(seed, std::uint64_t(std::uint32_t(in.notice->level.value_or(-1))));
        }
        for (const auto& radio : {in.bar.phoneRadio, in.bar.bluetooth, in.bar.wifi})
            Mix(seed, radio ? 2u + *radio : 0u);
    }
    // Setting the low bit makes the stamp never 0.
    return seed | 1;
}

const Surface& Screen::Compose(const ScreenInputs& in) {
    Surface& s = picture_;
    if (in.dark) {
        platform::gdi::FillArea(s, s.Bounds(), s.Bounds(), 0);
        return s;
    }
    platform::gdi::FillArea(s, s.Bounds(), s.Bounds(), kDesktopColor);
    for (const ScreenLayer& layer : in.layers) {
        platform::gdi::Rect area = layer.place.Intersect(s.Bounds());
        // A window entirely off screen never opens its program's framebuffer.
        int fd = area.Empty() ? -1 : FramebufferOf(layer.pid);
        if (fd < 0) continue;
        for (int y = area.top; y < area.bottom; ++y) {
            Pixel* row = s.Row(y) + area.left;
            // The framebuffer is as wide as the screen (FramebufferOf checks this), so a screen
            // pixel and a file pixel share an index. For y 100, left 40 and width 240, the read
            // starts 100*240+40 pixels past the header.
            off_t at = off_t(sizeof(FramebufferHeader)) +
                       off_t((std::size_t(y) * std::size_t(s.Width()) + std::size_t(area.left)) *
                             sizeof(Pixel));
            // A failed read abandons only this layer. Rows already copied stay, and the rest keep
            // what lay beneath.
            if (!ReadAll(fd, row, std::size_t(area.Width()) * sizeof(Pixel), at)) break;
            // The top byte of a pixel is not part of its colour.
            for (Pixel* p = row; p != row + area.Width(); ++p) *p &= platform::gdi::kPixelMask;
        }
    }
    // The notice is painted last, so it covers the bar and the cursor.
    PaintStatusBar(s, in.bar);
    if (in.waitCursor) PaintWaitCursor(s);
    if (in.notice) PaintScreenNotice(s, *in.notice);
    return s;
}

bool Screen::Png(const ScreenInputs& in, std::vector<std::uint8_t>& png, std::string& error) {
    return platform::gdi::EncodePng(Compose(in), png, error);
}

bool Screen::ShowWaitCursor(std::uint32_t pid, bool show) {
    // Asking for the state a pid already has changes nothing and reports false.
    if (show == ShowsWaitCursor(pid)) return false;
    if (show)
        waitCursors_.insert(pid);
    else
        waitCursors_.erase(pid);
    return true;
}

}  // namespace hw::host

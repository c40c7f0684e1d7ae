// The device's screen as the user sees it: the shown top-level windows from
// the back to the front, each taken from the framebuffer of the program that
// owns it (run/fb-PID, which the program draws into), under the status bar, and
// the wait cursor of a busy program in front. A window that goes leaves no
// trace: what lay under it shows again, from its own program's picture.
//
// The framebuffer belongs to a device program, so it is read with pread into a
// picture of our own rather than mapped: a program that truncates or rewrites
// its file can spoil its own picture but never crash the host.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "device_config.h"
#include "screen_notice.h"
#include "status_bar.h"
#include "surface.h"

namespace hw::host {

// A shown top-level window: where it is and whose picture it shows.
struct ScreenLayer {
    std::uint32_t pid = 0;
    platform::gdi::Rect place;
    bool operator==(const ScreenLayer&) const = default;
};

// What the screen shows at a moment.
struct ScreenInputs {
    std::uint32_t pid = 0;            // the foreground program, 0 for none
    std::vector<ScreenLayer> layers;  // back to front
    bool dark = false;                // the device is asleep
    bool waitCursor = false;          // the foreground program shows the wait cursor
    StatusBarState bar;
    std::optional<ScreenNotice> notice;  // over everything, for a moment
};

class Screen {
public:
    Screen(DeviceLayout layout, int width, int height);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // A number that changes whenever the composed picture would: the inputs, or
    // a new frame presented by the foreground program. Never 0.
    std::uint64_t Stamp(const ScreenInputs& inputs);
    // Composes the picture for `inputs`.
    const platform::gdi::Surface& Compose(const ScreenInputs& inputs);
    // Composes and encodes the picture as PNG.
    bool Png(const ScreenInputs& inputs, std::vector<std::uint8_t>& png, std::string& error);

    int Width() const { return picture_.Width(); }
    int Height() const { return picture_.Height(); }

    // The phone's one cursor is the wait cursor: a busy program shows it, and
    // the screen shows it while that program is in front. Shows or hides it
    // for `pid`; true when that changed anything.
    bool ShowWaitCursor(std::uint32_t pid, bool show);
    bool ShowsWaitCursor(std::uint32_t pid) const { return waitCursors_.count(pid) > 0; }
    // A program that ended shows nothing any more.
    void ProcessGone(std::uint32_t pid);

private:
    // The open framebuffer file of `pid`, or -1 when it has none that fits.
    int FramebufferOf(std::uint32_t pid);
    std::uint32_t FrameCounter(std::uint32_t pid);

    DeviceLayout layout_;
    platform::gdi::Surface picture_;
    std::map<std::uint32_t, int> framebuffers_;  // open files by program
    std::set<std::uint32_t> waitCursors_;        // programs that show the wait cursor
};

}  // namespace hw::host

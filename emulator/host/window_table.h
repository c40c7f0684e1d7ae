// The device's window tree, held by the host like a window server holds it: who
// owns each window (the connection of the thread that made it), its parent,
// class, text, style, visibility, rectangle, the z-order of siblings, and which
// window is in the foreground. Window procedures stay in the owning program.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "messages.h"

namespace hw::host {

struct WindowRecord {
    std::uint64_t hwnd = 0;
    std::uint64_t parent = 0;
    std::uint64_t owner = 0;       // a top-level window's owner (its soft-key bar's window ...)
    std::uint64_t connection = 0;  // the owning thread
    std::uint32_t pid = 0;
    std::u16string className;
    std::u16string text;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t id = 0;
    bool visible = false;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint64_t> children;  // front to back
};

class WindowTable {
public:
    // Handles with their two lowest bits set still name the window.
    static std::uint64_t Normalize(std::uint64_t hwnd) { return hwnd & ~std::uint64_t(3); }

    WindowRecord* Find(std::uint64_t hwnd);
    // Creates a window; a top-level one goes in front, a child behind its
    // siblings (so the first control made is the first child).
    WindowRecord& Create(WindowRecord record);
    // Removes the window and its descendants; returns them, children first.
    std::vector<std::uint64_t> Destroy(std::uint64_t hwnd);
    // Every window of a connection that has gone.
    std::vector<std::uint64_t> DestroyOwnedBy(std::uint64_t connection);

    // Top-level windows (parent 0) or the children of `parent`, front to back.
    const std::vector<std::uint64_t>& Siblings(std::uint64_t parent) const;
    std::optional<std::uint64_t> Relative(std::uint64_t hwnd, std::uint32_t relation);
    std::uint64_t FindTopLevel(const std::u16string* className, const std::u16string* text) const;

    // Brings a top-level window (or the top-level ancestor of a child) to the
    // front, the windows it owns in front of it, and makes it the foreground
    // window; a disabled one (its modal dialog is up) gives the foreground to
    // the owned window nearest the front that can take it. Returns the
    // foreground window it replaces.
    std::uint64_t SetForeground(std::uint64_t hwnd);
    std::uint64_t Foreground() const { return foreground_; }
    // When the foreground window is hidden: it goes to `owner` (the hidden
    // window's) when that can take it, else to the window nearest the front
    // that can (visible, enabled, not a soft-key bar or menu), or to none.
    void ChooseForeground(std::uint64_t owner = 0);
    // Whether a top-level window can be the foreground window.
    bool CanActivate(const WindowRecord& w) const;

    // The deepest visible window at screen point (x, y) inside top-level window
    // `top` (children lie at positions relative to their parent), and the point
    // in that window's own coordinates. Nothing when the point misses `top`.
    struct Hit {
        std::uint64_t hwnd;
        std::int32_t x, y;
    };
    std::optional<Hit> HitTest(std::uint64_t top, std::int32_t x, std::int32_t y) const;

    proto::WindowInfo Info(const WindowRecord& w) const;
    std::vector<proto::WindowInfo> All() const;

private:
    void Unlink(const WindowRecord& w);

    std::map<std::uint64_t, WindowRecord> windows_;
    std::vector<std::uint64_t> topLevel_;
    std::uint64_t next_ = 0x10000;
    std::uint64_t foreground_ = 0;
};

}  // namespace hw::host

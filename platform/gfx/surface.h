// The one kind of picture the drawing engine knows: a rectangle of 32-bit
// pixels (0x00RRGGBB, the top row first). Screens, windows and bitmaps are all
// surfaces; the engine never asks which.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::gdi {

using Pixel = std::uint32_t;
inline constexpr Pixel kPixelMask = 0x00FFFFFF;

// A rectangle of pixels; right and bottom are outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
        return r.Empty() ? Rect{} : r;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect Union(const Rect& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return Rect{std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                    std::max(bottom, o.bottom)};
    }
    Rect Offset(int dx, int dy) const { return Rect{left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};

class Surface {
public:
    // A surface with pixels of its own, all black.
    Surface(int width, int height);
    // A surface over pixels that live elsewhere (a shared framebuffer); they must
    // outlive it.
    Surface(int width, int height, Pixel* pixels);

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rect Bounds() const { return Rect{0, 0, width_, height_}; }
    Pixel* Row(int y) { return pixels_ + std::size_t(y) * std::size_t(width_); }
    const Pixel* Row(int y) const { return pixels_ + std::size_t(y) * std::size_t(width_); }
    Pixel At(int x, int y) const { return Row(y)[x]; }

private:
    int width_;
    int height_;
    std::vector<Pixel> storage_;
    Pixel* pixels_;
};

}  // namespace platform::gdi

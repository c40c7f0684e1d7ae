// The RECT helpers. Rectangles exclude their right and bottom edges; one with
// no area is empty whatever its position.
#include <algorithm>

#include "windows.h"

namespace {

// A zero-width or inverted rectangle counts as empty; for example, (5,5,5,9) is empty.
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch do not intersect. (0,0,5,5) and (5,0,9,5) give left = right = 5,
    // so the output is zeroed and FALSE returned.
    if (Empty(r)) {
        *out = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    if (Empty(*a) && Empty(*b)) {
        *out = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // An empty input is ignored, not stretched to include its position. (100,100,100,100) united
    // with (0,0,10,10) gives (0,0,10,10).
    if (Empty(*a)) {
        *out = *b;
    } else if (Empty(*b)) {
        *out = *a;
    } else {
        *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
    // A null pointer counts as empty.
    return !rect || Empty(*rect);
}

BOOL PtInRect(const RECT* rect, POINT pt) {
    // The right and bottom edges are excluded: (0,0,10,10) contains (9,9) but not (10,10).
    return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top &&
           pt.y < rect->bottom;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    // Coordinates are compared exactly, so two empty rectangles at different positions are not
    // equal.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

/*
 * Keeps, for each window, one pending invalid rectangle and an erase flag, in a mutex-guarded map
 * keyed by the window's wire handle, and turns those entries into WM_PAINT messages. Invalidate
 * merges an area into a window's entry and recurses into visible children, converting the area
 * into each child's coordinates. The show, hide, destroy and raise hooks invalidate whatever those
 * changes expose. NextPaintMessage picks the first non-empty entry of a visible window that
 * OwnWindow accepts; the entry stays until TakePaint or a covering ValidateRect removes it. The
 * lock is held only around map access and is released before Invalidate recurses or calls into the
 * window layer.
 */
#include "paint_state.h"

#include <map>
#include <mutex>

#include "user/local_windows.h"
#include "window_geometry.h"

namespace platform::gdi {
namespace {

using platform::user::FindLocal;
using platform::user::OwnWindow;
using platform::user::WireHandle;

std::mutex g_mutex;
// Ordered by handle: parents are made before their children, so a parent's
// WM_PAINT comes first and children draw over it.
std::map<std::uint64_t, PaintDue> g_due;

// The result is in window coordinates, from (0,0) to the window's screen size. It is empty when
// PlaceOf knows no valid place, so Invalidate does nothing for such a window.
Rect WindowArea(HWND hwnd) {
    WindowPlace place = PlaceOf(hwnd);
    return place.valid ? Rect{0, 0, place.screen.Width(), place.screen.Height()} : Rect{};
}

// Every shown top-level window behind `top` draws the part of the screen
// `top` covered.
void Uncover(HWND top, Rect screen) {
    if (screen.Empty()) return;
    for (HWND behind : PlacesBehind(top)) {
        WindowPlace place = PlaceOf(behind);
        // Screen coordinates become `behind`'s window coordinates by subtracting its screen
        // origin. A screen rectangle at (100,50), behind a window placed at (20,10), becomes
        // (80,40).
        Invalidate(behind, screen.Offset(-place.screen.left, -place.screen.top), true);
    }
}

}  // namespace

bool NextPaintMessage(HWND filter, MSG& out) {
    // Candidate handles are copied under the lock and then checked unlocked, because FindLocal and
    // OwnWindow run outside it.
    std::vector<std::uint64_t> candidates;
    {
        std::lock_guard lock(g_mutex);
        for (const auto& [wire, due] : g_due)
            if (!due.area.Empty() && (!filter || wire == WireHandle(filter)))
                candidates.push_back(wire);
    }
    for (std::uint64_t wire : candidates) {
        HWND hwnd = platform::user::FromWire(wire);
        auto local = FindLocal(hwnd);
        if (!local) {
            std::lock_guard lock(g_mutex);
            g_due.erase(wire);  // the window is gone
            continue;
        }
        // Hidden windows, and windows OwnWindow rejects, are skipped, but their entries stay
        // pending.
        if (!OwnWindow(hwnd) || !(local->style & WS_VISIBLE)) continue;
        // The message carries no area. The entry is not removed here, so the same window keeps
        // being returned until TakePaint takes its entry.
        out = MSG{local->hwnd, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
        return true;
    }
    return false;
}

PaintDue TakePaint(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    auto it = g_due.find(WireHandle(hwnd));
    // A window with no entry gets an empty area with erase false.
    if (it == g_due.end()) return PaintDue{};
    PaintDue due = it->second;
    g_due.erase(it);
    return due;
}

void Invalidate(HWND hwnd, Rect area, bool erase) {
    Rect whole = WindowArea(hwnd);
    // Clipping to the window's bounds is what turns InvalidateRect's huge default rectangle into
    // exactly the whole window.
    area = area.Intersect(whole);
    if (area.Empty()) return;
    {
        std::lock_guard lock(g_mutex);
        // operator[] creates an empty entry the first time a window is invalidated.
        PaintDue& due = g_due[WireHandle(hwnd)];
        due.area = due.area.Union(area);
        // Erase is sticky: once any call asks for it, it stays set until the entry is taken.
        due.erase = due.erase || erase;
    }
    // Children lie on top of their parent: what is redrawn under them must be
    // redrawn in them too.
    WindowPlace parent = PlaceOf(hwnd);
    for (HWND child : platform::user::LocalChildren(hwnd)) {
        auto local = FindLocal(child);
        if (!local || !(local->style & WS_VISIBLE)) continue;
        WindowPlace place = PlaceOf(child);
        // The child's offset inside its parent. With the child at (10,20) in the parent, the
        // parent area (0,0,50,50) becomes (-10,-20,40,30), which the recursive call clips to the
        // child.
        int dx = place.screen.left - parent.screen.left, dy = place.screen.top - parent.screen.top;
        Invalidate(child, area.Offset(-dx, -dy), erase);
    }
}

void OnWindowShown(HWND hwnd, bool visible, bool wasVisible) {
    // The place is read before ShowPlace changes it, so hiding can uncover what was visible until
    // now.
    WindowPlace before = PlaceOf(hwnd);
    ShowPlace(hwnd, visible);
    // ShowPlace is told about every call, even when visibility does not change; only a real change
    // repaints.
    if (visible == wasVisible) return;
    if (visible) {
        Invalidate(hwnd, WindowArea(hwnd), true);
        return;
    }
    {
        std::lock_guard lock(g_mutex);
        // A hidden window loses whatever paint it still had pending.
        g_due.erase(WireHandle(hwnd));
    }
    // A hidden child uncovers its parent, a hidden top-level window the
    // windows behind it.
    auto local = FindLocal(hwnd);
    if (local && !local->parent) Uncover(hwnd, before.visible);
    if (local && local->parent) {
        // The parent repaints the child's rectangle, converted into the parent's coordinates.
        WindowPlace parent = PlaceOf(local->parent), place = PlaceOf(hwnd);
        if (parent.valid && place.valid)
            Invalidate(local->parent, place.screen.Offset(-parent.screen.left, -parent.screen.top),
                       true);
    }
}

void OnWindowGone(HWND hwnd) {
    auto local = FindLocal(hwnd);
    WindowPlace place = PlaceOf(hwnd);
    // Uncovering has to happen before ForgetPlace, while PlaceOf still knows where the window was.
    if (local && !local->parent && place.valid) Uncover(hwnd, place.visible);
    {
        std::lock_guard lock(g_mutex);
        g_due.erase(WireHandle(hwnd));
    }
    ForgetPlace(hwnd);
}

void OnWindowRaised(HWND hwnd) {
    // Climbs to the top-level ancestor, because only top-level windows change stacking order.
    for (auto local = FindLocal(hwnd); local && local->parent; local = FindLocal(hwnd))
        hwnd = local->parent;
    WindowPlace place = PlaceOf(hwnd);
    if (!place.valid) return;
    // Each rectangle RaisePlace returns is in screen coordinates and is shifted into the raised
    // window's own coordinates.
    for (const Rect& passed : RaisePlace(hwnd))
        Invalidate(hwnd, passed.Offset(-place.screen.left, -place.screen.top), true);
}

void PaintNow(HWND hwnd) {
    bool due = false;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_due.find(WireHandle(hwnd));
        // A message is sent only for a non-empty area; an entry that exists but is empty sends
        // nothing.
        due = it != g_due.end() && !it->second.area.Empty();
    }
    if (due) SendMessageW(hwnd, WM_PAINT, 0, 0);
}

LRESULT DefaultPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run as a pair, which takes the pending area away without drawing
    // anything.
    if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
    return 0;
}

LRESULT DefaultEraseBackground(HWND hwnd, HDC hdc) {
    auto local = FindLocal(hwnd);
    // With no class or no background brush, nothing is erased and 0 is returned.
    if (!local || !local->windowClass || !local->windowClass->info.hbrBackground) return 0;
    Rect area = WindowArea(hwnd);
    RECT r{area.left, area.top, area.right, area.bottom};
    // The whole window is filled, not only the invalid part. A system-colour-plus-one value works
    // here because FillRect maps it.
    return FillRect(hdc, &r, local->windowClass->info.hbrBackground) ? 1 : 0;
}

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd || !FindLocal(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Rect area = rect ? Rect{rect->left, rect->top, rect->right, rect->bottom}
                     : Rect{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};
    Invalidate(hwnd, area, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    if (!hwnd || !FindLocal(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(g_mutex);
    auto it = g_due.find(WireHandle(hwnd));
    if (it == g_due.end()) return TRUE;
    // With one rectangle per window, only a validation that covers the whole
    // invalid area can remove it; a partial one leaves it whole.
    Rect& area = it->second.area;
    // A null rect validates everything, whatever area is pending.
    if (!rect || (rect->left <= area.left && rect->top <= area.top && rect->right >= area.right &&
                  rect->bottom >= area.bottom))
        g_due.erase(it);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    Rect area;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_due.find(WireHandle(hwnd));
        if (it != g_due.end()) area = it->second.area;
    }
    // When nothing is pending, an empty rectangle is written and FALSE returned; the erase
    // argument is ignored.
    if (rect) *rect = RECT{area.left, area.top, area.right, area.bottom};
    return area.Empty() ? FALSE : TRUE;
}

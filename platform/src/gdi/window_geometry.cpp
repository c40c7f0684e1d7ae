/*
 * Keeps a process-wide cache of where the process's own windows sit relative to their parents, the
 * front-to-back order of its top-level windows, and which window owns which, all guarded by one
 * mutex. PlaceOf turns a window into screen and visible rectangles by walking up its parents,
 * using the cache where it can and asking the host otherwise. RaisePlace, PlacesInFront and
 * PlacesBehind read the order to find which shown windows cover a window or were just passed by
 * it. The cache is filled by RememberPlace, MovePlace, ShowPlace and SetPlaceOwner, and
 * ForgetPlace empties it for a window.
 */
#include "window_geometry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "client/host_call.h"
#include "device_env.h"
#include "user/local_windows.h"

namespace platform::gdi {
namespace {

namespace proto = hw::proto;
using platform::user::WireHandle;

// One window's cached state; `parent` is a wire handle, and a zero parent ends any walk up the
// chain.
struct Cached {
    std::uint64_t parent;
    Rect relative;  // to the parent's top left, or the screen's
    bool visible;
};

std::mutex g_mutex;
// Keyed by wire handle; holds only the windows RememberPlace was told of.
std::unordered_map<std::uint64_t, Cached> g_places;
std::vector<std::uint64_t> g_front;                        // own top-level windows, front first
std::unordered_map<std::uint64_t, std::uint64_t> g_owner;  // a window and the one it belongs to

// The entry is copied so it can be used after the lock is released; the host is asked only after
// the lock has been released.
std::optional<Cached> Lookup(std::uint64_t wire) {
    {
        std::lock_guard lock(g_mutex);
        auto it = g_places.find(wire);
        if (it != g_places.end()) return it->second;
    }
    // Another program's window moves without telling us: ask each time.
    auto r = platform::CallHost(proto::WindowQuery{wire});
    // A failed call or a nonzero status leaves the window unknown, and PlaceOf then answers an
    // invalid place.
    if (!r || r->status != 0) return std::nullopt;
    const auto& w = r->window;
    return Cached{w.parent, Rect{w.x, w.y, w.x + w.width, w.y + w.height}, w.visible};
}

Rect ScreenBounds() {
    const platform::DeviceEnv* device = platform::Device();
    // Without an attached device, the screen has the size of a default configuration.
    hw::DeviceConfig fallback;
    const hw::DeviceConfig& config = device ? device->config : fallback;
    return Rect{0, 0, config.screenWidth, config.screenHeight};
}

}  // namespace

WindowPlace PlaceOf(HWND hwnd) {
    // Walk up to the top-level window, then place each level inside the last.
    std::vector<Cached> chain;
    std::uint64_t wire = WireHandle(hwnd);
    // At most 64 levels are followed, so a parent chain that loops cannot hang the walk; `chain`
    // ends up holding the window first and its top-level ancestor last.
    for (int depth = 0; wire && depth < 64; ++depth) {
        auto c = Lookup(wire);
        if (!c) return WindowPlace{};
        chain.push_back(*c);
        wire = c->parent;
    }
    // The visible area starts as the whole screen and can only shrink on the way down.
    WindowPlace place{Rect{}, ScreenBounds(), true};
    int x = 0, y = 0;
    // Example: a parent at (100,100) sized 100x100 holds a child at (50,50) sized 100x100. The
    // child's screen rectangle is then (150,150)-(250,250), and its visible part is
    // (150,150)-(200,200).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        place.screen = it->relative.Offset(x, y);
        // A hidden window shows nothing, and neither do its children.
        place.visible = it->visible ? place.visible.Intersect(place.screen) : Rect{};
        x = place.screen.left;
        y = place.screen.top;
    }
    return place;
}

void RememberPlace(HWND hwnd, HWND parent, Rect relative, bool visible) {
    std::lock_guard lock(g_mutex);
    g_places[WireHandle(hwnd)] = Cached{WireHandle(parent), relative, visible};
    // Only top-level windows enter the order, and a new one goes in front of every other.
    if (!parent) g_front.insert(g_front.begin(), WireHandle(hwnd));
}

void MovePlace(HWND hwnd, Rect relative) {
    std::lock_guard lock(g_mutex);
    auto it = g_places.find(WireHandle(hwnd));
    // Moves of windows that were never remembered are ignored; the host is asked about those
    // instead.
    if (it != g_places.end()) it->second.relative = relative;
}

void ShowPlace(HWND hwnd, bool visible) {
    std::lock_guard lock(g_mutex);
    auto it = g_places.find(WireHandle(hwnd));
    if (it != g_places.end()) it->second.visible = visible;
}

void ForgetPlace(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    std::uint64_t wire = WireHandle(hwnd);
    g_places.erase(wire);
    // The window also leaves the order and loses its own owner entry, so RaisePlace neither raises
    // nor passes it later.
    std::erase(g_front, wire);
    g_owner.erase(wire);
}

namespace {

// The top-level window of one of the process's own windows, or 0.
std::uint64_t OwnTopLevel(std::uint64_t wire) {
    std::lock_guard lock(g_mutex);
    // The walk returns 0 as soon as an ancestor is not cached, which is what happens with another
    // program's windows.
    for (int depth = 0; wire && depth < 64; ++depth) {
        auto it = g_places.find(wire);
        if (it == g_places.end()) return 0;
        if (!it->second.parent) break;
        wire = it->second.parent;
    }
    // A top-level window counts only when it is in the process's order.
    return std::find(g_front.begin(), g_front.end(), wire) != g_front.end() ? wire : 0;
}

// The front-to-back windows before or after `top` in the order.
std::vector<std::uint64_t> Neighbours(std::uint64_t top, bool before) {
    std::lock_guard lock(g_mutex);
    auto at = std::find(g_front.begin(), g_front.end(), top);
    // A window that is not in the order has nothing before or after it.
    if (at == g_front.end()) return {};
    return before ? std::vector<std::uint64_t>(g_front.begin(), at)
                  : std::vector<std::uint64_t>(at + 1, g_front.end());
}

std::vector<Rect> ShownRects(const std::vector<std::uint64_t>& windows) {
    std::vector<Rect> rects;
    for (std::uint64_t wire : windows) {
        WindowPlace place = PlaceOf(platform::user::FromWire(wire));
        if (place.valid && !place.visible.Empty()) rects.push_back(place.visible);
    }
    return rects;
}

}  // namespace

void SetPlaceOwner(HWND hwnd, HWND owner) {
    std::lock_guard lock(g_mutex);
    g_owner[WireHandle(hwnd)] = WireHandle(owner);
}

std::vector<Rect> RaisePlace(HWND hwnd) {
    std::uint64_t top = OwnTopLevel(WireHandle(hwnd));
    if (!top) return {};
    std::vector<std::uint64_t> passed;
    {
        std::lock_guard lock(g_mutex);
        // The window goes to the front behind what it owns, which keeps its
        // present order.
        std::vector<std::uint64_t> raised;
        // Owned windows are gathered in their current front-to-back order, and the owner goes
        // behind them.
        for (std::uint64_t wire : g_front)
            if (auto it = g_owner.find(wire); it != g_owner.end() && it->second == top)
                raised.push_back(wire);
        raised.push_back(top);
        auto isRaised = [&](std::uint64_t wire) {
            return std::find(raised.begin(), raised.end(), wire) != raised.end();
        };
        // Passed windows are the ones in front of the owner that are not being raised themselves.
        for (std::uint64_t wire : g_front) {
            if (wire == top) break;
            if (!isRaised(wire)) passed.push_back(wire);
        }
        std::erase_if(g_front, isRaised);
        // Example: the order A, B, T, C with B owned by T gives raised B, T and passed A, and the
        // new order is B, T, A, C.
        g_front.insert(g_front.begin(), raised.begin(), raised.end());
    }
    // ShownRects runs after the lock is released because PlaceOf takes the same non-recursive
    // mutex through Lookup.
    return ShownRects(passed);
}

std::vector<Rect> PlacesInFront(HWND hwnd) {
    std::uint64_t top = OwnTopLevel(WireHandle(hwnd));
    return top ? ShownRects(Neighbours(top, true)) : std::vector<Rect>{};
}

std::vector<HWND> PlacesBehind(HWND hwnd) {
    std::vector<HWND> shown;
    // `hwnd` is looked up in the order as given, not through its top-level window, so any other
    // window gets an empty list; hidden windows are left out.
    for (std::uint64_t wire : Neighbours(WireHandle(hwnd), false)) {
        WindowPlace place = PlaceOf(platform::user::FromWire(wire));
        if (place.valid && !place.visible.Empty()) shown.push_back(platform::user::FromWire(wire));
    }
    return shown;
}

}  // namespace platform::gdi

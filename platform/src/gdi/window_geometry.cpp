#include "window_geometry.h"

#include <mutex>
#include <unordered_map>

#include "client/host_call.h"
#include "device_env.h"
#include "user/local_windows.h"

namespace platform::gdi {
namespace {

namespace proto = hw::proto;
using platform::user::WireHandle;

struct Cached {
    std::uint64_t parent;
    Rect relative;  // to the parent's top left, or the screen's
    bool visible;
};

std::mutex g_mutex;
std::unordered_map<std::uint64_t, Cached> g_places;

std::optional<Cached> Lookup(std::uint64_t wire) {
    {
        std::lock_guard lock(g_mutex);
        auto it = g_places.find(wire);
        if (it != g_places.end()) return it->second;
    }
    auto r = platform::CallHost(proto::WindowQuery{wire});
    if (!r || r->status != 0) return std::nullopt;
    const auto& w = r->window;
    Cached c{w.parent, Rect{w.x, w.y, w.x + w.width, w.y + w.height}, w.visible};
    std::lock_guard lock(g_mutex);
    g_places[wire] = c;
    return c;
}

Rect ScreenBounds() {
    const platform::DeviceEnv* device = platform::Device();
    hw::DeviceConfig fallback;
    const hw::DeviceConfig& config = device ? device->config : fallback;
    return Rect{0, 0, config.screenWidth, config.screenHeight};
}

}  // namespace

WindowPlace PlaceOf(HWND hwnd) {
    // Walk up to the top-level window, then place each level inside the last.
    std::vector<Cached> chain;
    std::uint64_t wire = WireHandle(hwnd);
    for (int depth = 0; wire && depth < 64; ++depth) {
        auto c = Lookup(wire);
        if (!c) return WindowPlace{};
        chain.push_back(*c);
        wire = c->parent;
    }
    WindowPlace place{Rect{}, ScreenBounds(), true};
    int x = 0, y = 0;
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
}

void MovePlace(HWND hwnd, Rect relative) {
    std::lock_guard lock(g_mutex);
    auto it = g_places.find(WireHandle(hwnd));
    if (it != g_places.end()) it->second.relative = relative;
}

void ShowPlace(HWND hwnd, bool visible) {
    std::lock_guard lock(g_mutex);
    auto it = g_places.find(WireHandle(hwnd));
    if (it != g_places.end()) it->second.visible = visible;
}

void ForgetPlace(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    g_places.erase(WireHandle(hwnd));
}

}  // namespace platform::gdi

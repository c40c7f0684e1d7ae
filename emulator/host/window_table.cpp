/*
 * Holds every window in a map keyed by handle, while `topLevel_` and each record's `children` give
 * the z-order front to back and `foreground_` names the active top-level window. Create hands out
 * handles and links a window into its sibling list. Destroy unlinks recursively, children first,
 * then clears ownership and re-picks the foreground. SetForeground reorders `topLevel_` so that a
 * window's owned windows sit just in front of it. Find normalizes handles, whereas Siblings and
 * the lookups through `windows_.at` expect exact keys.
 */
#include "window_table.h"

#include <algorithm>

#include "name_fold.h"

namespace hw::host {
namespace {
// The relation codes that Relative understands.
constexpr std::uint32_t kFirst = 0, kLast = 1, kNext = 2, kPrevious = 3, kOwner = 4, kChild = 5;
// The two masks have the same value but are tested against different words, `style` and `exStyle`.
constexpr std::uint32_t kWsDisabled = 0x08000000u;
constexpr std::uint32_t kWsExNoActivate = 0x08000000u;
}  // namespace

WindowRecord* WindowTable::Find(std::uint64_t hwnd) {
    // A handle with its two low bits set still finds its window.
    auto it = windows_.find(Normalize(hwnd));
    return it == windows_.end() ? nullptr : &it->second;
}

WindowRecord& WindowTable::Create(WindowRecord record) {
    record.hwnd = next_;
    // Handles step by 4, so their two low bits are always clear, which is what Normalize relies
    // on.
    next_ += 4;
    std::uint64_t hwnd = record.hwnd;
    if (record.parent) {
        // A child goes to the back of its parent's list, behind its siblings.
        windows_[record.parent].children.push_back(hwnd);
    } else {
        topLevel_.insert(topLevel_.begin(), hwnd);
    }
    // The returned reference stays valid across later insertions because std::map nodes do not
    // move.
    return windows_[hwnd] = std::move(record);
}

void WindowTable::Unlink(const WindowRecord& w) {
    std::vector<std::uint64_t>& list = w.parent ? windows_[w.parent].children : topLevel_;
    std::erase(list, w.hwnd);
}

std::vector<std::uint64_t> WindowTable::Destroy(std::uint64_t hwnd) {
    std::vector<std::uint64_t> gone;
    WindowRecord* w = Find(hwnd);
    if (!w) return gone;
    // Copied, because each recursive Destroy erases that child from this same vector.
    std::vector<std::uint64_t> children = w->children;
    for (std::uint64_t child : children) {
        std::vector<std::uint64_t> below = Destroy(child);
        gone.insert(gone.end(), below.begin(), below.end());
    }
    w = Find(hwnd);
    Unlink(*w);
    gone.push_back(w->hwnd);
    // Kept before the erase so that the foreground can pass to this owner.
    std::uint64_t owner = w->owner;
    windows_.erase(w->hwnd);
    // Windows it owned stay, owned by nobody.
    for (auto& [handle, other] : windows_)
        if (other.owner == Normalize(hwnd)) other.owner = 0;
    // The foreground goes to the destroyed window's owner if it can take it, otherwise to the
    // front-most window that can.
    if (foreground_ == Normalize(hwnd)) ChooseForeground(owner);
    return gone;
}

// Roots are the connection's windows whose parent is missing or belongs to another connection.
// Destroying them takes all their descendants with them, whatever connection those have. The roots
// are gathered first so that the map is not changed while it is being iterated.
std::vector<std::uint64_t> WindowTable::DestroyOwnedBy(std::uint64_t connection) {
    std::vector<std::uint64_t> roots;
    for (const auto& [hwnd, w] : windows_) {
        if (w.connection != connection) continue;
        const WindowRecord* parent = w.parent ? &windows_.at(w.parent) : nullptr;
        if (!parent || parent->connection != connection) roots.push_back(hwnd);
    }
    std::vector<std::uint64_t> gone;
    for (std::uint64_t root : roots) {
        std::vector<std::uint64_t> part = Destroy(root);
        gone.insert(gone.end(), part.begin(), part.end());
    }
    return gone;
}

bool WindowTable::CanActivate(const WindowRecord& w) const {
    return w.visible && !w.parent && !(w.style & kWsDisabled) && !(w.exStyle & kWsExNoActivate);
}

void WindowTable::ChooseForeground(std::uint64_t owner) {
    // Cleared first, so the result is 0 when no window qualifies.
    foreground_ = 0;
    if (const WindowRecord* w = owner ? Find(owner) : nullptr; w && CanActivate(*w)) {
        foreground_ = w->hwnd;
        return;
    }
    for (std::uint64_t hwnd : topLevel_) {
        if (CanActivate(windows_.at(hwnd))) {
            foreground_ = hwnd;
            return;
        }
    }
}

const std::vector<std::uint64_t>& WindowTable::Siblings(std::uint64_t parent) const {
    // A static empty list lets an unknown parent return a reference too.
    static const std::vector<std::uint64_t> none;
    if (!parent) return topLevel_;
    auto it = windows_.find(parent);
    return it == windows_.end() ? none : it->second.children;
}

std::optional<std::uint64_t> WindowTable::Relative(std::uint64_t hwnd, std::uint32_t relation) {
    const WindowRecord* w = Find(hwnd);
    if (!w) return std::nullopt;
    // For a child the owner relation answers with its parent.
    if (relation == kOwner) return w->parent ? w->parent : w->owner;
    // 0, not nullopt, when there are no children.
    if (relation == kChild) return w->children.empty() ? 0 : w->children.front();
    const std::vector<std::uint64_t>& list = Siblings(w->parent);
    auto at = std::find(list.begin(), list.end(), w->hwnd);
    switch (relation) {
        case kFirst:
            return list.front();
        case kLast:
            return list.back();
        case kNext:
            // 0 past either end of the sibling list.
            return at + 1 == list.end() ? 0 : *(at + 1);
        case kPrevious:
            return at == list.begin() ? 0 : *(at - 1);
    }
    // Unknown relation codes give nullopt.
    return std::nullopt;
}

std::uint64_t WindowTable::FindTopLevel(const std::u16string* className,
                                        const std::u16string* text) const {
    for (std::uint64_t hwnd : topLevel_) {
        const WindowRecord& w = windows_.at(hwnd);
        // Class names are compared after FoldName on both sides, text exactly; a null pointer
        // matches anything.
        if (className && FoldName(*className) != FoldName(w.className)) continue;
        if (text && *text != w.text) continue;
        return hwnd;
    }
    return 0;
}

std::uint64_t WindowTable::SetForeground(std::uint64_t hwnd) {
    WindowRecord* w = Find(hwnd);
    while (w && w->parent) w = Find(w->parent);
    std::uint64_t previous = foreground_;
    if (!w) return previous;
    // The window and those it owns, at any depth, keep their order among
    // themselves and come in front of all others, the owner behind its own.
    std::vector<std::uint64_t> family{w->hwnd}, rest;
    for (std::uint64_t top : topLevel_) {
        if (top == w->hwnd) continue;
        bool owned = false;
        // Follows the owner chain of each other top-level window. If C is owned by B and B by A,
        // then SetForeground(A) puts both B and C into the family.
        for (const WindowRecord* o = &windows_.at(top); o && o->owner && !owned; o = Find(o->owner))
            owned = o->owner == w->hwnd;
        (owned ? family : rest).push_back(top);
    }
    // [A, B, C] becomes [B, C, A]: the owned windows keep their order in front of their owner, and
    // the rest follow.
    std::rotate(family.begin(), family.begin() + 1, family.end());  // owned ones first
    topLevel_ = std::move(family);
    topLevel_.insert(topLevel_.end(), rest.begin(), rest.end());
    foreground_ = w->hwnd;
    // A disabled window hands the foreground to the first window in front of it that can take it,
    // which is one of its owned windows; if none can, it keeps the foreground.
    if (w->style & kWsDisabled) {
        for (std::uint64_t top : topLevel_) {
            if (top == w->hwnd) break;
            if (CanActivate(windows_.at(top))) {
                foreground_ = top;
                break;
            }
        }
    }
    return previous;
}

std::optional<WindowTable::Hit> WindowTable::HitTest(std::uint64_t top, std::int32_t x,
                                                     std::int32_t y) const {
    auto inside = [](const WindowRecord& w, std::int32_t px, std::int32_t py) {
        // The right and bottom edges are exclusive.
        return w.visible && px >= w.x && py >= w.y && px < w.x + w.width && py < w.y + w.height;
    };
    auto it = windows_.find(Normalize(top));
    if (it == windows_.end() || !inside(it->second, x, y)) return std::nullopt;
    const WindowRecord* w = &it->second;
    // Converts to `top`'s own coordinates: with `top` at (10, 20), the point (15, 30) becomes (5,
    // 10).
    std::int32_t lx = x - w->x, ly = y - w->y;
    // Children in front come first; the first that holds the point takes it.
    for (bool descended = true; descended;) {
        descended = false;
        for (std::uint64_t child : w->children) {
            const WindowRecord& c = windows_.at(child);
            if (!inside(c, lx, ly)) continue;
            w = &c;
            lx -= c.x;
            ly -= c.y;
            descended = true;
            break;
        }
    }
    return Hit{w->hwnd, lx, ly};
}

proto::WindowInfo WindowTable::Info(const WindowRecord& w) const {
    // Positional aggregate initialization, so the order must match proto::WindowInfo; owner,
    // connection and exStyle are not passed.
    return proto::WindowInfo{w.hwnd, w.parent,  w.pid, w.className, w.text,  w.style,
                             w.id,   w.visible, w.x,   w.y,         w.width, w.height};
}

std::vector<proto::WindowInfo> WindowTable::All() const {
    std::vector<proto::WindowInfo> out;
    // Depth first in z-order, so that a listing reads as a tree.
    auto walk = [&](auto& self, const std::vector<std::uint64_t>& list) -> void {
        for (std::uint64_t hwnd : list) {
            const WindowRecord& w = windows_.at(hwnd);
            out.push_back(Info(w));
            self(self, w.children);
        }
    };
    walk(walk, topLevel_);
    return out;
}

}  // namespace hw::host

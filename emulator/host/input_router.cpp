/*
 * Keeps the keyboard hooks, the hot keys, which keys are down and a queue of keys still on their
 * way, and decides one step at a time what the head key needs. Push records the key's state and
 * takes a snapshot of the hooks installed at that moment, newest first. Next hands out one AskHook
 * at a time and sets waiting_ until Answer, ExpireHook or ConnectionGone clears it. Once no hooks
 * are left, Next pops the key and picks Consumed, a hot key message or the focus window. A hook
 * installed after a key was queued is never asked about that key.
 */
#include "input_router.h"

#include <algorithm>

#include "status_codes.h"

namespace hw::host {
namespace {
constexpr std::uint32_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;
}  // namespace

std::int64_t KeyLParam(const Key& key) {
    // Bit 31 alone implies bit 30, so any release gives 0xC0000001 whatever its repeat count,
    // while a first press gives plain 0x00000001.
    std::uint32_t l = 1;
    if (!key.down || key.repeat > 0) l |= 1u << 30;
    if (!key.down) l |= 1u << 31;
    return std::int64_t(l);
}

std::uint64_t InputRouter::AddHook(std::uint64_t connection) {
    // Handles start at 0x10 and grow by 4, so each new hook has a larger key in the ordered hooks_
    // map; Push relies on this to walk them newest first.
    std::uint64_t hook = nextHook_;
    nextHook_ += 4;
    hooks_[hook] = connection;
    return hook;
}

bool InputRouter::RemoveHook(std::uint64_t hook, std::uint64_t connection) {
    auto it = hooks_.find(hook);
    // Only the owning connection may remove a hook; dropping it from every pending key means it is
    // never asked again.
    if (it == hooks_.end() || it->second != connection) return false;
    hooks_.erase(it);
    for (Pending& p : queue_) std::erase(p.hooksLeft, hook);
    return true;
}

void InputRouter::ConnectionGone(std::uint64_t connection) {
    // The hooks are collected first because erasing from hooks_ while walking it would break the
    // loop.
    std::vector<std::uint64_t> gone;
    for (const auto& [hook, owner] : hooks_)
        if (owner == connection) gone.push_back(hook);
    for (std::uint64_t hook : gone) {
        hooks_.erase(hook);
        for (Pending& p : queue_) std::erase(p.hooksLeft, hook);
    }
    // A hook that died while asked counts as having let the key pass.
    if (waiting_ && !queue_.empty() && !gone.empty()) waiting_ = false;
}

std::uint32_t InputRouter::RegisterHotKey(const HotKey& hotKey) {
    // MOD_KEYUP is masked out on both sides, so Ctrl+A and Ctrl+A with MOD_KEYUP count as one
    // combination; the same hwnd and id registering again replaces its old entry.
    std::uint32_t combination = hotKey.modifiers & ~kModKeyUp;
    for (const HotKey& h : hotKeys_)
        if (h.vk == hotKey.vk && (h.modifiers & ~kModKeyUp) == combination &&
            !(h.hwnd == hotKey.hwnd && h.id == hotKey.id))
            return kHotKeyAlreadyRegistered;
    UnregisterHotKey(hotKey.hwnd, hotKey.id);
    hotKeys_.push_back(hotKey);
    return 0;
}

bool InputRouter::UnregisterHotKey(std::uint64_t hwnd, std::int32_t id) {
    return std::erase_if(hotKeys_, [&](const HotKey& h) { return h.hwnd == hwnd && h.id == id; }) >
           0;
}

void InputRouter::ForgetWindow(std::uint64_t hwnd) {
    std::erase_if(hotKeys_, [&](const HotKey& h) { return h.hwnd == hwnd; });
}

bool InputRouter::KeyDown(std::uint32_t vk) const {
    auto it = down_.find(vk);
    return it != down_.end() && it->second;
}

bool InputRouter::EnableKeyboard(bool enable) {
    bool was = enabled_;
    enabled_ = enable;
    return was;
}

std::uint32_t InputRouter::Modifiers() const {
    return (KeyDown(kVkMenu) ? kModAlt : 0) | (KeyDown(kVkControl) ? kModControl : 0) |
           (KeyDown(kVkShift) ? kModShift : 0);
}

void InputRouter::Push(const Key& key) {
    // down_ changes when the key is queued, not when it leaves the queue, so a key a hook later
    // eats still reads as down.
    down_[key.vk] = key.down;
    Pending p{key, {}};
    for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) p.hooksLeft.push_back(it->first);
    queue_.push_back(std::move(p));
}

InputRouter::Step InputRouter::Next(std::int64_t nowMono) {
    Step step;
    if (waiting_ || queue_.empty()) return step;
    Pending& head = queue_.front();
    if (!head.hooksLeft.empty()) {
        step.kind = Step::AskHook;
        step.hook = head.hooksLeft.front();
        step.connection = hooks_.at(step.hook);
        // A fresh call id per question lets Answer ignore late replies to a hook that was already
        // passed by.
        step.call = ++call_;
        step.key = head.key;
        // The hook leaves hooksLeft when it is asked; an answer of not eaten leaves the key at the
        // head, so the next Next asks the following hook.
        head.hooksLeft.erase(head.hooksLeft.begin());
        waiting_ = true;
        hookDeadline_ = nowMono + kHookTimeoutNs;
        return step;
    }
    step.key = head.key;
    queue_.pop_front();
    if (step.key.locked) {
        step.kind = Step::Consumed;
        return step;
    }
    // The modifiers that count are those held besides the key itself.
    std::uint32_t modifiers = Modifiers();
    for (const HotKey& h : hotKeys_) {
        if (h.vk != step.key.vk || (h.modifiers & ~kModKeyUp) != modifiers) continue;
        // A hot key takes both the press and the release; the release is
        // announced only when it was registered with MOD_KEYUP.
        if (!step.key.down && !(h.modifiers & kModKeyUp)) {
            step.kind = Step::Consumed;
            return step;
        }
        step.kind = Step::HotKeyMessage;
        step.hotKey = h;
        // For example, Ctrl+A released with MOD_KEYUP registered gives 0x0002 | 0x1000 = 0x1002.
        step.hotKeyModifiers = modifiers | (step.key.down ? 0 : kModKeyUp);
        return step;
    }
    step.kind = Step::FocusMessage;
    return step;
}

void InputRouter::Answer(std::uint64_t call, bool eaten) {
    // An eaten key leaves the queue here; otherwise it stays for the next hook or for delivery.
    if (!waiting_ || call != call_ || queue_.empty()) return;
    waiting_ = false;
    if (eaten) queue_.pop_front();
}

std::optional<std::int64_t> InputRouter::HookDeadline() const {
    if (!waiting_) return std::nullopt;
    return hookDeadline_;
}

bool InputRouter::ExpireHook(std::int64_t nowMono) {
    // The deadline itself counts as expired: at exactly hookDeadline_ the hook is passed by.
    if (!waiting_ || hookDeadline_ > nowMono) return false;
    waiting_ = false;
    return true;
}

}  // namespace hw::host

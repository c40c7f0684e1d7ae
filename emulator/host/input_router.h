// The way of a key through the device: every low-level keyboard hook first
// (newest first; each hook answers from its own program, and one that eats the
// key ends its way), then the registered hot keys, then the focus window of the
// foreground program; a key of a locked keypad goes to the hooks only. Keys
// are handled strictly one after another, so a slow hook delays the keys
// behind it but never reorders them; one that does not answer in time is
// passed by. This class keeps the state and decides; the host sends what it
// asks for.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace hw::host {

inline constexpr std::uint32_t kModAlt = 0x0001, kModControl = 0x0002, kModShift = 0x0004,
                               kModKeyUp = 0x1000;

struct Key {
    std::uint32_t vk = 0;
    bool down = false;
    std::uint32_t repeat = 0;
    bool injected = false;  // a program's keybd_event, not the device's keys
    // A press of Home or End with no call: the device brings the home screen
    // back once the key reaches the focus window (not when a hook eats it or a
    // hot key takes it); see home_press.h.
    bool home = false;
    // Pressed or released while the keypad is locked: the low-level hooks
    // still see it (they watch the keyboard, as on the phone), but it goes to
    // no hot key and no window.
    bool locked = false;
};

// The lParam of a key message: repeat count 1, bit 30 the previous state, bit 31
// set for a release.
std::int64_t KeyLParam(const Key& key);

struct HotKey {
    std::uint64_t hwnd = 0;
    std::int32_t id = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t vk = 0;
};

class InputRouter {
public:
    // A hook gets this long (real time) to answer before the key goes on without it.
    static constexpr std::int64_t kHookTimeoutNs = 1'000'000'000;

    // What the head key needs next.
    struct Step {
        // None: nothing queued, or waiting for a hook's answer. Consumed: the
        // key ended here (a hot key's unannounced release, or a key of the
        // locked keypad once the hooks have seen it).
        enum Kind { None, Consumed, AskHook, HotKeyMessage, FocusMessage } kind = None;
        std::uint64_t hook = 0;        // AskHook
        std::uint64_t connection = 0;  // AskHook: the hook's thread
        std::uint64_t call = 0;        // AskHook: the id its answer must carry
        HotKey hotKey;                 // HotKeyMessage
        std::uint32_t hotKeyModifiers = 0;
        Key key;
    };

    std::uint64_t AddHook(std::uint64_t connection);
    bool RemoveHook(std::uint64_t hook, std::uint64_t connection);
    void ConnectionGone(std::uint64_t connection);

    // 0, or ERROR_HOTKEY_ALREADY_REGISTERED when another window holds the combination.
    std::uint32_t RegisterHotKey(const HotKey& hotKey);
    bool UnregisterHotKey(std::uint64_t hwnd, std::int32_t id);
    void ForgetWindow(std::uint64_t hwnd);

    bool KeyDown(std::uint32_t vk) const;
    void SetKeyDown(std::uint32_t vk, bool down) { down_[vk] = down; }
    bool KeyboardEnabled() const { return enabled_; }
    bool EnableKeyboard(bool enable);

    // Queues a key (its state changes at once, as GetAsyncKeyState sees it).
    void Push(const Key& key);
    // The next thing to do for the head key at host monotonic time `nowMono`;
    // when it is a message the key is done and leaves the queue. None: nothing
    // queued, or waiting for a hook. A hook asked now has kHookTimeoutNs to answer.
    Step Next(std::int64_t nowMono);
    // A hook's verdict on the head key (wrong call ids are ignored).
    void Answer(std::uint64_t call, bool eaten);
    bool Waiting() const { return waiting_; }
    // When the hook asked about the head key has had its time; nothing while
    // no hook is asked.
    std::optional<std::int64_t> HookDeadline() const;
    // Gives up on the hook the head key waits for when its time is over at
    // `nowMono`; true when it did (the key then goes on with the next Next).
    bool ExpireHook(std::int64_t nowMono);

private:
    struct Pending {
        Key key;
        std::vector<std::uint64_t> hooksLeft;  // newest first
    };
    std::uint32_t Modifiers() const;

    std::map<std::uint64_t, std::uint64_t> hooks_;  // hook -> connection, in install order
    std::uint64_t nextHook_ = 0x10;
    std::vector<HotKey> hotKeys_;
    std::map<std::uint32_t, bool> down_;
    std::deque<Pending> queue_;
    bool waiting_ = false;
    std::int64_t hookDeadline_ = 0;  // while waiting_
    std::uint64_t call_ = 0;
    bool enabled_ = true;
};

}  // namespace hw::host

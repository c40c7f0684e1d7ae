// Keyboard input: keys from the device's keys and from keybd_event, low-level
// hooks, hot keys and the way to the foreground program.
#include "host.h"
#include "status_codes.h"

namespace hw::host {
namespace {

// The window messages this file sends or posts: key down, key up and hot key.
constexpr std::uint32_t kWmKeyDown = 0x0100, kWmKeyUp = 0x0101, kWmHotKey = 0x0312;

}  // namespace

// Takes steps from the router until it reports None or a hook must be asked. After AskHook the
// loop stops, and the HookAnswer and HookRemove handlers start it again. The Consumed,
// HotKeyMessage and FocusMessage steps keep the loop going.
void Host::DriveInput() {
    for (;;) {
        InputRouter::Step step = input_.Next(MonotonicNs());
        switch (step.kind) {
            case InputRouter::Step::None:
                return;
            case InputRouter::Step::Consumed:
                continue;
            case InputRouter::Step::AskHook:
                SendEvent(step.connection,
                          proto::KeyHookEvent{step.call, step.hook, step.key.vk, step.key.down,
                                              std::uint32_t(clock_->TickMs()), step.key.injected});
                return;
            case InputRouter::Step::HotKeyMessage:
                // The hot key's id goes in wParam. lParam puts the virtual key in the high word
                // and the modifiers in the low word, so vk 0x41 with modifiers 0x0002 gives
                // 0x00410002.
                PostToWindow(step.hotKey.hwnd, kWmHotKey, std::uint64_t(step.hotKey.id),
                             std::int64_t((step.key.vk << 16) | step.hotKeyModifiers));
                continue;
            case InputRouter::Step::FocusMessage: {
                // Deliver picks the target window and whether the home screen is shown. A key
                // whose window is unknown to the table is dropped, but the home post still
                // happens.
                HomePress::Delivery to = homePress_.Deliver(step.key, windows_.Foreground());
                WindowRecord* w = to.window ? windows_.Find(to.window) : nullptr;
                if (w)
                    SendEvent(w->connection, proto::InputMessageEvent{
                                                 w->hwnd, step.key.down ? kWmKeyDown : kWmKeyUp,
                                                 step.key.vk, KeyLParam(step.key)});
                if (to.home) PostToHome(proto::kWmShowHome);
                continue;
            }
        }
    }
}

std::optional<proto::KeyInput::Reply> Host::Handle(Connection&, std::uint32_t,
                                                   const proto::KeyInput& r) {
    // Only virtual keys 1 to 0xFE pass. Anything else is rejected before it can end a warp or
    // touch the queue.
    if (r.vk == 0 || r.vk > 0xFE) return proto::KeyInput::Reply{kInvalidParameter};
    // A key of the user's ends a warp of the clock; the key then goes on.
    if (r.hardware && warp_.Active()) EndWarp(kOk, "stopped by a key");
    // Only hardware keys are held back while the keyboard is off, and they still get kOk. Injected
    // keys go on.
    if (r.hardware && !input_.KeyboardEnabled()) {
        Log("key.ignored", "key " + std::to_string(r.vk) + ": the keyboard is switched off");
        return proto::KeyInput::Reply{kOk};
    }
    // The last field marks the key as injected whenever it did not come from hardware.
    Key key{r.vk, r.down, r.repeat, !r.hardware};
    // When OnDeviceKey returns false, the key is neither queued nor driven, and the caller still
    // sees kOk.
    if (!OnDeviceKey(r, key)) return proto::KeyInput::Reply{kOk};
    input_.Push(key);
    DriveInput();
    return proto::KeyInput::Reply{kOk};
}

std::optional<proto::HookAdd::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                  const proto::HookAdd&) {
    return proto::HookAdd::Reply{kOk, input_.AddHook(c.id)};
}

std::optional<proto::HookRemove::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                     const proto::HookRemove& r) {
    // The router is driven again whether or not the removal succeeded.
    bool removed = input_.RemoveHook(r.hook, c.id);
    DriveInput();
    return proto::HookRemove::Reply{removed ? kOk : kInvalidHandle};
}

std::optional<proto::HookAnswer::Reply> Host::Handle(Connection&, std::uint32_t,
                                                     const proto::HookAnswer& r) {
    // No reply is returned. The answer resumes the drive loop that stopped at AskHook.
    input_.Answer(r.call, r.eaten);
    DriveInput();
    return std::nullopt;
}

std::optional<proto::HotKeyRegister::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                         const proto::HotKeyRegister& r) {
    WindowRecord* w = windows_.Find(r.hwnd);
    if (!w) return proto::HotKeyRegister::Reply{kInvalidWindow};
    // The caller's process must own the window. A wrong owner or a bad key gives
    // kInvalidParameter, while an unknown window gives kInvalidWindow.
    if (w->pid != c.pid || r.vk == 0 || r.vk > 0xFE)
        return proto::HotKeyRegister::Reply{kInvalidParameter};
    return proto::HotKeyRegister::Reply{
        input_.RegisterHotKey(HotKey{w->hwnd, r.id, r.modifiers, r.vk})};
}

std::optional<proto::HotKeyUnregister::Reply> Host::Handle(Connection&, std::uint32_t,
                                                           const proto::HotKeyUnregister& r) {
    // Unregistering normalizes the caller's hwnd. Registering stores the table's own hwnd for the
    // window.
    return proto::HotKeyUnregister::Reply{
        input_.UnregisterHotKey(WindowTable::Normalize(r.hwnd), r.id) ? kOk : kInvalidParameter};
}

std::optional<proto::KeyState::Reply> Host::Handle(Connection&, std::uint32_t,
                                                   const proto::KeyState& r) {
    return proto::KeyState::Reply{input_.KeyDown(r.vk)};
}

std::optional<proto::KeyboardEnable::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                         const proto::KeyboardEnable& r) {
    // EnableKeyboard returns the previous state. The log records only real changes, and the reply
    // carries the previous state.
    bool was = input_.EnableKeyboard(r.enable);
    if (was != r.enable)
        Log("key.board",
            std::string(r.enable ? "keyboard on" : "keyboard off") + " by " + Describe(c));
    return proto::KeyboardEnable::Reply{kOk, was};
}

std::optional<proto::TapInput::Reply> Host::Handle(Connection&, std::uint32_t,
                                                   const proto::TapInput& r) {
    constexpr std::uint32_t kWmLButtonDown = 0x0201, kWmLButtonUp = 0x0202, kMkLButton = 0x0001;
    constexpr std::uint32_t kVkLButton = 0x01;
    // x must lie in 0 to screenWidth-1 and y in 0 to screenHeight-1.
    if (r.x < 0 || r.y < 0 || r.x >= config_.screenWidth || r.y >= config_.screenHeight)
        return proto::TapInput::Reply{kInvalidParameter};
    if (warp_.Active()) EndWarp(kOk, "stopped by a tap");
    // The stylus is a key too: GetAsyncKeyState(VK_LBUTTON) sees it down.
    input_.SetKeyDown(kVkLButton, r.down);
    std::uint64_t foreground = windows_.Foreground();
    const WindowRecord* front = foreground ? windows_.Find(foreground) : nullptr;
    auto hit = front ? windows_.HitTest(foreground, r.x, r.y) : std::nullopt;
    // Outside the foreground window the tap may land on another window of the
    // same program, such as its soft-key bar or an open popup menu.
    for (std::uint64_t top : front && !hit ? windows_.Siblings(0) : std::vector<std::uint64_t>{}) {
        const WindowRecord* t = windows_.Find(top);
        if (!t || top == foreground || t->pid != front->pid) continue;
        if ((hit = windows_.HitTest(top, r.x, r.y))) break;
    }
    // A tap that hits no window of the foreground program is dropped with kOk.
    if (!hit) return proto::TapInput::Reply{kOk};
    WindowRecord* w = windows_.Find(hit->hwnd);
    // Each hit coordinate is cut to 16 bits, with y in the high word and x in the low word. For
    // x=10 and y=20 the value is 0x0014000A.
    std::int64_t point =
        std::int64_t((std::uint32_t(std::uint16_t(hit->y)) << 16) | std::uint16_t(hit->x));
    SendEvent(w->connection,
              proto::InputMessageEvent{w->hwnd, r.down ? kWmLButtonDown : kWmLButtonUp,
                                       r.down ? kMkLButton : 0, point});
    return proto::TapInput::Reply{kOk};
}

}  // namespace hw::host

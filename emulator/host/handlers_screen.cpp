// The screen: what the status bar shows and the composed picture.
#include "host.h"
#include "keypad_lock.h"
#include "local_time.h"
#include "status_codes.h"

namespace hw::host {
namespace {}  // namespace

// Reads the Mode DWORD under ShellOverrides. A missing key or value, or a wrong type or size,
// reads as Normal.
RingerMode Host::Ringer() {
    std::int64_t key = 0;
    if (registry_->OpenKey(RegistryStore::RootKey(RegRoot::CurrentUser),
                           u"ControlPanel\\Notifications\\ShellOverrides", key) != 0)
        return RingerMode::Normal;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    if (registry_->QueryValue(key, u"Mode", type, data) != 0 || type != kRegDword ||
        data.size() != 4)
        return RingerMode::Normal;
    std::uint32_t mode = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                         std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24;
    // 1 is Vibrate, 2 is Silent, and every other value is Normal.
    return mode == 1 ? RingerMode::Vibrate : mode == 2 ? RingerMode::Silent : RingerMode::Normal;
}

ScreenInputs Host::ScreenNow() {
    ScreenInputs in;
    in.dark = !power_.On();
    // With power off, the screen is dark and nothing else is gathered: no layers, no bar, no
    // notice.
    if (in.dark) return in;
    const std::vector<std::uint64_t>& tops = windows_.Siblings(0);
    // Top-level windows are walked from the back of the sibling list, so layers come out in the
    // reverse of that list's order. Hidden windows and ids with no record are skipped.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        const WindowRecord* w = windows_.Find(*it);
        if (w && w->visible)
            in.layers.push_back(ScreenLayer{
                w->pid, platform::gdi::Rect{w->x, w->y, w->x + w->width, w->y + w->height}});
    }
    // With no foreground window, the pid, title and wait cursor keep their defaults.
    if (const WindowRecord* w = windows_.Find(windows_.Foreground())) {
        in.pid = w->pid;
        in.bar.title = w->text;
        in.waitCursor = screen_->ShowsWaitCursor(w->pid);
    }
    // "YYYY-MM-DD HH:MM:SS.mmm": the bar shows hours and minutes.
    in.bar.clock = FormatLocalTime(clock_->NowMs()).substr(11, 5);
    in.bar.ringer = Ringer();
    in.bar.phoneRadio = radios_->StateOf(kPhoneRadio);
    in.bar.bluetooth = radios_->StateOf(kBluetoothRadio);
    in.bar.wifi = radios_->StateOf(kWifiRadio);
    in.bar.keypadLocked = KeypadLocked(*this);
    // The notice shows only until noticeUntil_ on the monotonic clock.
    if (notice_ && MonotonicNs() < noticeUntil_) in.notice = notice_;
    return in;
}

std::optional<proto::ScreenCapture::Reply> Host::Handle(Connection&, std::uint32_t,
                                                        const proto::ScreenCapture& r) {
    proto::ScreenCapture::Reply reply{
        kOk, 0, std::uint32_t(screen_->Width()), std::uint32_t(screen_->Height()), {}};
    ScreenInputs in = ScreenNow();
    reply.stamp = screen_->Stamp(in);
    // When the picture's stamp matches the one the client already has, no PNG is encoded and the
    // reply goes back with an empty image.
    if (reply.stamp == r.knownStamp) return reply;
    std::string error;
    if (!screen_->Png(in, reply.png, error)) {
        Log("screen.error", error);
        // An encoding failure is logged and reported as kNotEnoughMemory; the reply still carries
        // the size and stamp.
        reply.status = kNotEnoughMemory;
    }
    return reply;
}

std::optional<proto::CursorShow::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                     const proto::CursorShow& r) {
    // Only a change of state is logged; the reply is kOk either way.
    if (screen_->ShowWaitCursor(c.pid, r.wait != 0))
        Log("screen.cursor", std::string(r.wait ? "wait cursor shown" : "wait cursor hidden") +
                                 " by " + Describe(c));
    return proto::CursorShow::Reply{kOk};
}

}  // namespace hw::host

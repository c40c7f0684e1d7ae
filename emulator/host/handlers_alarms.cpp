// Alarms: a user notification that comes due plays its sound (a bare name such
// as "Alarm4" is the file \Windows\Alarm4.wav), records its vibration, and
// puts up its alarm box, which the system windows show until the user
// dismisses it.
#include "host.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {
namespace {

constexpr std::uint32_t kPunVibrate = 2, kPunDialog = 4, kPunSound = 8;
constexpr std::uint32_t kSndAsync = 1;

std::u16string SoundPath(const std::u16string& sound) {
    std::u16string path = sound;
    if (path.find(u'\\') == std::u16string::npos) path = u"\\Windows\\" + path;
    size_t name = path.rfind(u'\\');
    if (path.find(u'.', name) == std::u16string::npos) path += u".wav";
    return path;
}

}  // namespace

void Host::RaiseAlarm(const proto::NotificationRecord& r) {
    std::string who = "the alarm of notification " + std::to_string(r.handle);
    if ((r.actionFlags & kPunSound) && !r.sound.empty()) {
        std::uint32_t durationMs = 0;
        PlayDeviceSound(SoundPath(r.sound), kSndAsync, who, durationMs);
    }
    if (r.actionFlags & kPunVibrate) Log("alarm.vibrate", who);
    if (!(r.actionFlags & kPunDialog)) return;
    alarms_.push_back(proto::AlarmBox{r.handle, r.title, r.text});
    Log("alarm.box", "shown: " + Utf16ToUtf8(r.title) + ": " + Utf16ToUtf8(r.text));
    static const std::u16string kHome = u"DesktopExplorerWindow";
    if (std::uint64_t home = windows_.FindTopLevel(&kHome, nullptr))
        PostToWindow(home, proto::kWmAlarmRaised, 0, 0);
}

std::optional<proto::AlarmList::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::AlarmList&) {
    return proto::AlarmList::Reply{kOk, alarms_};
}

std::optional<proto::AlarmDismiss::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                       const proto::AlarmDismiss& r) {
    for (auto it = alarms_.begin(); it != alarms_.end(); ++it) {
        if (it->handle != r.handle) continue;
        Log("alarm.box", "dismissed: " + Utf16ToUtf8(it->title) + ", by " + Describe(c));
        alarms_.erase(it);
        return proto::AlarmDismiss::Reply{kOk};
    }
    return proto::AlarmDismiss::Reply{kInvalidHandle};
}

}  // namespace hw::host

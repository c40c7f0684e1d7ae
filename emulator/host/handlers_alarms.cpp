// Alarms: a user notification that comes due plays its sound, records its
// vibration, and puts up its alarm box, which the system windows show until the
// user dismisses it. The notification service keeps the boxes that are up.
#include "host.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {

void Host::RaiseAlarm(const proto::NotificationRecord& r) {
    std::string who = "the alarm of notification " + std::to_string(r.handle);
    if ((r.actionFlags & kPunSound) && !r.sound.empty()) {
        std::uint32_t durationMs = 0;
        speaker_->Play(AlarmSoundPath(r.sound), kSndAsync, who, durationMs);
    }
    if (r.actionFlags & kPunVibrate) Log("alarm.vibrate", who);
    if (!(r.actionFlags & kPunDialog)) return;
    notifications_->ShowAlarmBox(proto::AlarmBox{r.handle, r.title, r.text});
    Log("alarm.box", "shown: " + Utf16ToUtf8(r.title) + ": " + Utf16ToUtf8(r.text));
    static const std::u16string kHome = u"DesktopExplorerWindow";
    if (std::uint64_t home = windows_.FindTopLevel(&kHome, nullptr))
        PostToWindow(home, proto::kWmAlarmRaised, 0, 0);
}

std::optional<proto::AlarmList::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::AlarmList&) {
    return proto::AlarmList::Reply{kOk, notifications_->AlarmBoxes()};
}

std::optional<proto::AlarmDismiss::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                       const proto::AlarmDismiss& r) {
    std::optional<proto::AlarmBox> box = notifications_->DismissAlarmBox(r.handle);
    if (!box) return proto::AlarmDismiss::Reply{kInvalidHandle};
    Log("alarm.box", "dismissed: " + Utf16ToUtf8(box->title) + ", by " + Describe(c));
    return proto::AlarmDismiss::Reply{kOk};
}

}  // namespace hw::host

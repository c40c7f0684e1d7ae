// The device's own keys: what the phone does with a key before (or instead of)
// passing it on to the programs.
//
//   Power       a short press sleeps the device, the next wakes it; a long one
//               (held a second) asks in the system windows whether to switch
//               the phone off. The device takes this key for itself.
//   Volume      up and down step the ring level (0 silent to 5), with the
//               ringer volume and the shell's ring mode following, shown for a
//               moment over the screen.
//   Record      the device has no voice recorder: the press is logged and a
//               short notice says so.
//   Home, End   bring the home screen back when no call is there, once the
//               press has reached the window in front, which gets its release
//               too (home_press.h); a hook that eats the key, or a hot key,
//               keeps the program's own use of it. End rejects a ringing call
//               or ends an active one, and is then the phone's alone, as Talk
//               is when it answers a ringing call.
//   Key lock    locks and unlocks the keypad (keypad_lock.h). While it is
//               locked, the other keys reach the low-level hooks only, and a
//               key of the device pressed meanwhile shows how to unlock.
//
// The keys of programs (keybd_event) answer and end a call, lock the keypad
// and go home as the device's keys do, but move no volumes or power: those
// follow the user's hand only.
#include <string>
#include <utility>

#include "host.h"
#include "keypad_lock.h"
#include "speaker.h"
#include "utf16.h"

namespace hw::host {
namespace {

// How long a notice stays on the screen (real time: it is for the eye).
constexpr std::int64_t kNoticeNs = 2'500'000'000LL;

constexpr char16_t kVolumeKeyPath[] = u"ControlPanel\\Volume";
constexpr char16_t kRingLevelKey[] = u"ControlPanel\\SoundCategories\\Ring";
constexpr char16_t kShellOverrides[] = u"ControlPanel\\Notifications\\ShellOverrides";
// The ringer volume of a level: the level's share of full on both channels.
constexpr std::uint32_t kVolumePerLevel = 0x33333333u;

const char* ModeName(std::uint32_t mode) {
    return mode == kRingNormal ? "normal" : mode == kRingVibrate ? "vibrate" : "silent";
}

}  // namespace

bool Host::OnDeviceKey(const proto::KeyInput& r, Key& key) {
    bool press = r.down && r.repeat == 0;
    if (r.vk == kVkPower && r.hardware) {
        OnPowerKey(r.down, r.repeat);
        return false;
    }
    // The call keys work whether the keypad is locked or not.
    if (r.vk == kVkTalk && press && phone_->Ringing()) {
        AnswerCall("with the Talk key");
        talkTaken_ = true;
        return false;
    }
    // The release of a Talk key that answered is the phone's too.
    if (r.vk == kVkTalk && !r.down && std::exchange(talkTaken_, false)) return false;
    // So is the device's End key once it has ended a call, held or let go:
    // no program hears of it, so none types it again for the window in front
    // once the call is gone. A program's End ends the call and goes on (the
    // screening presses it, and may watch for its own press).
    if (r.vk == kVkEnd && r.hardware && endTaken_) {
        if (!r.down) endTaken_ = false;
        return false;
    }
    bool endedCall = r.vk == kVkEnd && press && OnEndKey();
    if (endedCall && r.hardware) {
        endTaken_ = true;
        return false;
    }
    if (r.vk == kVkKeyLock && press) PressKeyLockKey(*this);
    // A locked keypad lets through only the key-lock key itself, the power
    // key and a key that acted on a call; every other key still passes the
    // low-level hooks, which watch the keyboard, and goes no further.
    key.locked = r.vk != kVkKeyLock && r.vk != kVkPower && !endedCall && KeypadLocked(*this);
    if (key.locked) {
        if (r.hardware && press)
            ShowNotice({u"Keypad locked", u"Press the key-lock key to unlock", std::nullopt, 0});
        return true;
    }
    if (r.hardware && r.down && (r.vk == kVkVolumeUp || r.vk == kVkVolumeDown))
        StepRinger(r.vk == kVkVolumeUp);
    if (!press) return true;
    if (r.hardware && r.vk == kVkRecord) {
        Log("key.record", "the record key: this device has no voice recorder");
        ShowNotice({u"No voice recorder", u"", std::nullopt, 0});
    }
    // Home and End go home once they reach the window in front, the device's
    // keys and a program's alike: a program that watches the key (the
    // scheduler's action key is End by default) types a press it let pass
    // again, and that press is the user's.
    key.home = (r.vk == kVkHome || r.vk == kVkEnd) && !endedCall && !phone_->Call();
    return true;
}

void Host::OnPowerKey(bool down, std::uint32_t repeat) {
    switch (powerKey_.Key(down, repeat)) {
        case PowerKey::Press::None:
            return;
        case PowerKey::Press::Short:
            if (power_.On())
                SleepDevice("with the power key");
            else
                WakeDevice("with the power key");
            return;
        case PowerKey::Press::Long:
            if (!power_.On()) WakeDevice("with the power key");
            Log("power.key", "held: the phone asks whether to switch off");
            PostToHome(proto::kWmAskPowerOff);
            return;
    }
}

void Host::StepRinger(bool up) {
    std::uint32_t level =
        ReadDeviceDword(RegRoot::CurrentUser, kRingLevelKey, u"InitVol").value_or(3);
    std::uint32_t next = StepRingLevel(level, up);
    if (next != level) {
        WriteDeviceValue(RegRoot::CurrentUser, kRingLevelKey, u"InitVol", DwordValue(next));
        WriteDeviceValue(RegRoot::CurrentUser, kVolumeKeyPath, u"Ringer",
                         DwordValue(next * kVolumePerLevel));
        Log("sound.ringer", "ring level " + std::to_string(next) + " of 5 (was " +
                                std::to_string(level) + "), with the volume key");
        std::uint32_t mode =
            ReadDeviceDword(RegRoot::CurrentUser, kShellOverrides, u"Mode").value_or(kRingNormal);
        std::uint32_t nextMode = RingModeForLevel(next, mode);
        if (nextMode != mode) {
            WriteDeviceValue(RegRoot::CurrentUser, kShellOverrides, u"Mode", DwordValue(nextMode));
            Log("sound.mode", std::string("the shell shows ") + ModeName(nextMode));
        }
    }
    ShowNotice({u"Ringer volume", next == 0 ? u"Silent" : u"", int(next), int(kTopRingLevel)});
}

void Host::PostToHome(std::uint32_t msg) {
    static const std::u16string kHome = u"DesktopExplorerWindow";
    if (std::uint64_t home = windows_.FindTopLevel(&kHome, nullptr)) PostToWindow(home, msg, 0, 0);
}

void Host::ShowNotice(ScreenNotice notice) {
    std::string text = Utf16ToUtf8(notice.title);
    if (!notice.text.empty()) text += ": " + Utf16ToUtf8(notice.text);
    if (notice.level)
        text += " (" + std::to_string(*notice.level) + " of " + std::to_string(notice.levels) + ")";
    Log("screen.notice", text);
    notice_ = std::move(notice);
    noticeUntil_ = MonotonicNs() + kNoticeNs;
}

}  // namespace hw::host

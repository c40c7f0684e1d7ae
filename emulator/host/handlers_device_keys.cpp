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
//   Home        brings the home screen back when no call is there, once the
//               key reaches the program in front (a hook that eats it, or a
//               hot key, keeps the program's own use of the key). End rejects
//               a ringing call or ends an active one, and otherwise goes to
//               the program in front (the phone window goes home with it). Talk answers a
//               ringing call (and is then the phone's alone).
//   Key lock    locks and unlocks the keypad (keypad_lock.h); a key of the
//               device pressed while it is locked shows how to unlock.
//
// The keys of programs (keybd_event) answer a call and lock the keypad as the
// device's keys do, but move no screens, volumes or power: those follow the
// user's hand only.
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

bool Host::OnDeviceKey(const proto::KeyInput& r, bool& home) {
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
    bool hadCall = false;
    if (r.vk == kVkEnd && press) hadCall = OnEndKey();
    if (r.vk == kVkKeyLock && press) {
        PressKeyLockKey(*this);
        return true;
    }
    if (!r.hardware || !r.down) return true;
    if (KeypadLocked(*this)) {
        if (press && !hadCall)
            ShowNotice({u"Keypad locked", u"Press the key-lock key to unlock", std::nullopt, 0});
        return true;
    }
    if (r.vk == kVkVolumeUp || r.vk == kVkVolumeDown) StepRinger(r.vk == kVkVolumeUp);
    if (!press) return true;
    if (r.vk == kVkRecord) {
        Log("key.record", "the record key: this device has no voice recorder");
        ShowNotice({u"No voice recorder", u"", std::nullopt, 0});
    }
    // End is left to the program in front: the scheduler's action key is End
    // by default, and a single press it lets through is typed again for the
    // window in front, which must still be there to get it.
    home = r.vk == kVkHome && !phone_->Call();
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

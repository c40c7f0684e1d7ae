// The sound profile of silent and vibrate tasks: what is saved and zeroed at
// the beginning, what comes back at the end, and the shell's ring mode, which
// follows the ring level the audio system reloads.
#include "sound_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "ids.h"
#include "sound_test_support.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

constexpr const WCHAR* kVolumeKey = u"ControlPanel\\Volume";
constexpr const WCHAR* kShell = u"ControlPanel\\Notifications\\ShellOverrides";
constexpr const WCHAR* kRingTone = u"ControlPanel\\Sounds\\RingTone0";
constexpr const WCHAR* kRingLevel = u"ControlPanel\\SoundCategories\\Ring";

// Starts from missing, 0xDEAD unless given, so a missing value is told apart from a stored 0.
DWORD Dword(const WCHAR* key, const WCHAR* name, DWORD missing = 0xDEAD) {
    DWORD v = missing;
    RegistryGetDWORD(HKEY_CURRENT_USER, key, name, &v);
    return v;
}

std::u16string Text(const WCHAR* key, const WCHAR* name) {
    // Zeroed, so a missing value reads as an empty string.
    WCHAR text[MAX_PATH] = {};
    RegistryGetString(HKEY_CURRENT_USER, key, name, text, MAX_PATH);
    return text;
}

void SetDword(const WCHAR* keyPath, const WCHAR* name, DWORD value) {
    HKEY key = nullptr;
    // Creates the key if needed, so values can be set in keys a fresh device lacks.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

class SoundProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        // A phone in normal mode with distinct volumes, so that each one is seen
        // to be saved and brought back to its own place.
        SetDword(kVolumeKey, u"Volume", 0x11111111);
        SetDword(kVolumeKey, u"Screen", 0x22222222);
        SetDword(kVolumeKey, u"Key", 0x33333333);
        SetDword(kVolumeKey, u"Ringer", 0x99999999);
        // Ring level 3, as on a new device.
        SetDword(kRingLevel, u"InitVol", 3);
    }
    DWORD Wave() {
        DWORD v = 0;
        // The wave output volume, read with a null device handle.
        waveOutGetVolume(nullptr, &v);
        return v;
    }
    TestDevice device;
};

// A plain test with its own device rather than the fixture, so it sees the defaults before SetUp
// writes anything; SetUp's Ringer and InitVol match them.
TEST(SoundSettings, ANewDeviceRingsNormallyAtLevelThree) {
    TestDevice fresh;
    fresh.StartHost();
    EXPECT_EQ(GetRingMode(), kRingNormal);
    EXPECT_EQ(Dword(kVolumeKey, u"Ringer"), 0x99999999u);
    EXPECT_EQ(Dword(kRingLevel, u"InitVol"), 3u);
    EXPECT_EQ(Text(kRingTone, u"Sound"), u"\\Windows\\Default.wav");
}

TEST_F(SoundProfileTest, SilentFromNormalSavesZeroesAndTheShellShowsSilent) {
    // Begins a silent task while the phone is in normal mode.
    ApplyRingProfile(kRingSilent, true, nullptr);
    EXPECT_EQ(Dword(kShell, u"SavedVolume"), 0x11111111u);
    EXPECT_EQ(Dword(kShell, u"SavedScreen"), 0x22222222u);
    EXPECT_EQ(Dword(kShell, u"SavedKey"), 0x33333333u);
    EXPECT_EQ(Dword(kShell, u"SavedRingerVolume"), 0x99999999u);
    EXPECT_EQ(Text(kRingTone, u"SavedSound"), u"\\Windows\\Default.wav");
    EXPECT_EQ(Text(kRingTone, u"Sound"), u"\\Windows\\Default.wav") << "the tone is not touched";
    for (const WCHAR* name : {u"Volume", u"Screen", u"Key", u"Ringer"})
        EXPECT_EQ(Dword(kVolumeKey, name), 0u);
    // The ring level drops to 0 along with the volumes and the wave volume, and the shell's mode
    // follows it to silent.
    EXPECT_EQ(Dword(kRingLevel, u"InitVol"), 0u);
    EXPECT_EQ(Wave(), 0u);
    EXPECT_EQ(GetRingMode(), kRingSilent) << "the shell follows the ring level";

    // Ending the task puts the saved values back: the wave volume takes the saved Volume, the ring
    // level returns to 3, and the shell goes back to normal.
    ApplyRingProfile(kRingSilent, false, nullptr);
    EXPECT_EQ(Dword(kVolumeKey, u"Volume"), 0x11111111u);
    EXPECT_EQ(Dword(kVolumeKey, u"Ringer"), 0x99999999u);
    EXPECT_EQ(Dword(kRingLevel, u"InitVol"), 3u);
    EXPECT_EQ(Wave(), 0x11111111u);
    EXPECT_EQ(GetRingMode(), kRingNormal);
    // The mode change also reaches the device log.
    EXPECT_TRUE(device.WaitForLog("sound.mode", "normal"));
}

TEST_F(SoundProfileTest, SilentFromVibrateWritesTheToneAndModeWithoutSaving) {
    // The shell's Mode is already 1, and a preset SavedVolume shows whether anything gets saved.
    SetDword(kShell, u"Mode", 1);
    SetDword(kShell, u"SavedVolume", 0x0BADF00D);
    ApplyRingProfile(kRingSilent, true, nullptr);
    // Outside normal mode the tone is set to *none* and Mode to 2 directly, while Ringer is still
    // zeroed.
    EXPECT_EQ(Text(kRingTone, u"Sound"), u"*none*");
    EXPECT_EQ(Dword(kShell, u"Mode"), 2u);
    EXPECT_EQ(Dword(kShell, u"SavedVolume"), 0x0BADF00Du) << "nothing saved outside normal";
    EXPECT_EQ(Dword(kVolumeKey, u"Ringer"), 0u);
}

TEST_F(SoundProfileTest, VibrateFromNormalBecomesVibrateOnceTheShellShowsSilent) {
    // Static because the window procedure is a captureless lambda, the only kind that converts to
    // a function pointer.
    static int ticks;
    ticks = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_TIMER && wParam == IDT_RING_MODE_WAIT) {
            ++ticks;
            // The timer repeats until ForceVibrateIfSilent reports that it switched, and is then
            // killed.
            if (ForceVibrateIfSilent()) KillTimer(hwnd, IDT_RING_MODE_WAIT);
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    };
    wc.lpszClassName = u"RingMain";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND main =
        CreateWindowExW(0, u"RingMain", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Beginning vibrate from normal mutes first, so the shell shows silent, and starts the
    // IDT_RING_MODE_WAIT timer on main.
    ApplyRingProfile(kRingVibrate, true, main);
    EXPECT_EQ(GetRingMode(), kRingSilent) << "the shell shows silent first";
    MSG msg;
    DWORD start = GetTickCount();
    // Pumps messages for up to five seconds, so the timer can fire and be handled.
    while (GetRingMode() != kRingVibrate && GetTickCount() - start < 5000) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(20);
    }
    EXPECT_EQ(GetRingMode(), kRingVibrate);
    // Forcing vibrate also writes the vibrate tone.
    EXPECT_EQ(Text(kRingTone, u"Sound"), u"*vibrate*");
    EXPECT_EQ(ticks, 1) << "one tick of the wait, about a second after the beginning";
    EXPECT_FALSE(ForceVibrateIfSilent()) << "in vibrate there is nothing more to do";

    // The end of the task returns the phone to normal.
    ApplyRingProfile(kRingVibrate, false, main);
    EXPECT_EQ(GetRingMode(), kRingNormal);
    DestroyWindow(main);
    // Unregistered, so another test may register the class again.
    UnregisterClassW(u"RingMain", nullptr);
}

TEST_F(SoundProfileTest, AnEndWithNothingSavedRestoresZeroes) {
    // An end with no beginning finds nothing saved and writes zeroes, which leave the ring level
    // at 0.
    ApplyRingProfile(kRingSilent, false, nullptr);
    for (const WCHAR* name : {u"Volume", u"Screen", u"Key", u"Ringer"})
        EXPECT_EQ(Dword(kVolumeKey, name), 0u);
    EXPECT_EQ(GetRingMode(), kRingSilent) << "with a ring level of 0 the shell shows silent";
}

TEST_F(SoundProfileTest, AMuteWithoutAnyRingerVolumeSavesTheDefaultLevel) {
    HKEY key = nullptr;
    // Both sources of a ringer volume are deleted, so the mute has no volume to save.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kVolumeKey, 0, 0, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, u"Ringer");
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kRingLevel, 0, 0, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, u"InitVol");
    RegCloseKey(key);
    ApplyRingProfile(kRingSilent, true, nullptr);
    // kFallbackRingerVolume is saved in their place.
    EXPECT_EQ(Dword(kShell, u"SavedRingerVolume"), kFallbackRingerVolume);
}

}  // namespace

namespace {

// An incoming call rings as the sound profile says.
TEST_F(SoundProfileTest, ACallRingsAtTheRingerVolumeAndNotWhenMuted) {
    // A 3000 ms ring tone at the default path, so its playing is logged with its length.
    hw::test::WriteWav(device.Layout().Root(), "\\Windows\\Default.wav", 3000);
    std::string out;
    // One incoming call, ended at once.
    auto ringOnce = [&] {
        EXPECT_EQ(device.Emuctl({"call", "incoming", "+49 171 5551234"}, &out), 0) << out;
        EXPECT_EQ(device.Emuctl({"call", "end"}, &out), 0) << out;
    };
    ringOnce();
    // In normal mode the tone plays at the Ringer volume.
    EXPECT_TRUE(device.WaitForLog("sound.play", "Default.wav\" 3000 ms, volume 0x99999999"))
        << "the ring tone at the ringer volume";
    EXPECT_TRUE(device.WaitForLog("sound.stop", "the call ended"));

    // After a silent beginning from normal mode, the call is only logged as silent.
    ApplyRingProfile(kRingSilent, true, nullptr);
    ringOnce();
    EXPECT_TRUE(device.WaitForLog("call.ring", "silent"));

    // Mode 1, set while still muted, makes the call vibrate instead.
    SetDword(kShell, u"Mode", 1);
    ringOnce();
    EXPECT_TRUE(device.WaitForLog("call.ring", "vibrates"));
    int rings = 0;
    // Counts the aloud rings over the whole log: only the first call may have played the tone.
    for (const auto& e : device.Log())
        if (e.kind == "sound.play" && e.text.find("Default.wav") != std::string::npos) ++rings;
    EXPECT_EQ(rings, 1) << "only the call in normal mode rang aloud";
}

// After a window the phone rings aloud again: its ring tone comes back with
// the volumes, whether the window was vibrate or a silent one that began in
// vibrate.
TEST_F(SoundProfileTest, AfterTheWindowACallRingsAloudAgain) {
    hw::test::WriteWav(device.Layout().Root(), "\\Windows\\Default.wav", 3000);
    struct Window {
        int kind;
        DWORD modeBefore;
    };
    for (Window w : {Window{kRingVibrate, 0}, Window{kRingSilent, 1}}) {
        SCOPED_TRACE(w.kind);
        ApplyRingProfile(kRingVibrate, true, nullptr);  // a normal-mode mute saves the tone
        ApplyRingProfile(kRingVibrate, false, nullptr);
        // The shell's mode as the window begins: normal, or vibrate with the tone that
        // SetRingTone(1) puts.
        SetDword(kShell, u"Mode", w.modeBefore);
        if (w.modeBefore == 1) SetRingTone(1);
        ApplyRingProfile(w.kind, true, nullptr);
        if (w.kind == kRingVibrate) SetRingTone(1);  // as the wait for the shell does
        // After the end, the saved tone and normal mode must be back, whatever the window was.
        ApplyRingProfile(w.kind, false, nullptr);
        EXPECT_EQ(Text(kRingTone, u"Sound"), u"\\Windows\\Default.wav");
        EXPECT_EQ(GetRingMode(), kRingNormal);
        // Only log entries after this point belong to the coming call.
        size_t before = device.Log().size();
        std::string out;
        EXPECT_EQ(device.Emuctl({"call", "incoming", "5551234"}, &out), 0) << out;
        // Ringing is decided as the call comes in: aloud, or a "call.ring" entry.
        std::string how;
        // Waits until the call either plays the tone at the ringer volume or logs a call.ring
        // entry, keeping the last one found.
        EXPECT_TRUE(hw::test::WaitUntil(
            [&] {
                auto log = device.Log();
                for (size_t i = before; i < log.size(); ++i) {
                    if (log[i].kind == "call.ring") how = log[i].text;
                    if (log[i].kind == "sound.play" &&
                        log[i].text.find("Default.wav\" 3000 ms, volume 0x99999999") !=
                            std::string::npos)
                        how = "aloud";
                }
                return !how.empty();
            },
            10));
        // Only an aloud ring passes.
        EXPECT_EQ(how, "aloud");
        EXPECT_EQ(device.Emuctl({"call", "end"}, &out), 0) << out;
    }
}

}  // namespace

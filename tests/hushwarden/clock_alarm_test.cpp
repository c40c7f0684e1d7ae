// A task's alarm through the clock: the alarm is set 11 s ahead (the set
// minute, when the task ran 11 s early), the clock's registry entry and the
// sound's copy are written, and at its time the phone shows the alarm box,
// plays the sound and vibrates; the soft key dismisses the box.
#include "clock_alarm.h"

#include <gtest/gtest.h>

#include <string>

#include "sound_test_support.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

std::string Utf8(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

TEST(ClockAlarm, ShowsItsBoxWithTheSoundAtTheSetMinute) {
    TestDevice device(hw::DeviceConfig{}, hw::test::SystemUi::On);
    device.StartHost();
    hw::test::WriteWav(device.Layout().Root(), "\\My Documents\\wake.wav", 400);
    std::string out;
    // The task's event runs 11 s before 07:00.
    ASSERT_EQ(device.Emuctl({"time", "set", "2026-12-17 06:59:49"}, &out), 0) << out;

    TaskRecord task{};
    task.kind = 10;
    task.endMinute = PUN_SOUND | PUN_VIBRATE;
    WCHAR text[] = u"Time to get up";
    task.text2 = text;
    SetClockAlarm(0, task, u"\\My Documents\\wake.wav", nullptr);
    ASSERT_EQ(device.Emuctl({"time", "rate", "10"}, &out), 0) << out;

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Clock\\4", 0, 0, &key),
              ERROR_SUCCESS);
    BYTE minutes[2] = {};
    DWORD size = sizeof minutes;
    EXPECT_EQ(RegQueryValueExW(key, u"AlarmTime", nullptr, nullptr, minutes, &size), ERROR_SUCCESS);
    EXPECT_EQ(minutes[0] | minutes[1] << 8, 420) << "07:00";
    WCHAR sound[16] = {};
    size = sizeof sound;
    RegQueryValueExW(key, u"AlarmSnd", nullptr, nullptr, reinterpret_cast<BYTE*>(sound), &size);
    EXPECT_EQ(std::u16string(sound), u"Alarm4");
    BYTE handle[28] = {};
    size = sizeof handle;
    EXPECT_EQ(RegQueryValueExW(key, u"AlarmHandle", nullptr, nullptr, handle, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 28u);
    RegCloseKey(key);
    EXPECT_NE(GetFileAttributesW(u"\\Windows\\Alarm4.wav"), INVALID_FILE_ATTRIBUTES);

    // At 07:00 the box is up, the sound plays and the phone vibrates.
    ASSERT_TRUE(device.WaitForLog("alarm.box", "shown: Aram Box: Time to get up", 30));
    EXPECT_TRUE(device.WaitForLog("sound.play", "Alarm4.wav"));
    EXPECT_TRUE(device.WaitForLog("alarm.vibrate", ""));
    HWND box = nullptr;
    // The box is made a moment after the host has raised the alarm, and then
    // comes to the front.
    for (int i = 0; i < 500 && !(box && GetForegroundWindow() == box); ++i, Sleep(10))
        box = FindWindowW(u"Dialog", u"Aram Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetForegroundWindow(), box);
    for (const auto& e : device.Log()) {
        if (e.kind == "notification.fire") {
            EXPECT_NE(e.text.find("07:00:00"), std::string::npos) << "the set minute: " << e.text;
        }
    }

    device.Emuctl({"key", "soft1"}, &out);
    EXPECT_TRUE(device.WaitForLog("alarm.box", "dismissed: Aram Box"));
    for (int i = 0; i < 500 && box; ++i, Sleep(10)) box = FindWindowW(u"Dialog", u"Aram Box");
    EXPECT_EQ(box, nullptr);
}

TEST(ClockAlarm, SlotsMapToAlarmNumbersAndATaskWithoutTextUsesTheDefault) {
    TestDevice device;
    device.StartHost();
    device.Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
    EXPECT_EQ(AlarmNumber(0), 4);
    EXPECT_EQ(AlarmNumber(22), 26);
    HMODULE language =
        LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(language, nullptr);
    // No text, and the empty text a schedule file gives for an empty line.
    WCHAR empty[] = u"";
    const struct {
        int slot;
        WCHAR* text;
    } cases[] = {{22, nullptr}, {21, empty}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? "empty text" : "no text");
        TaskRecord task{};
        task.kind = 10;
        task.text2 = c.text;
        SetClockAlarm(c.slot, task, nullptr, language);
        WCHAR keyPath[48], soundName[16];
        wsprintfW(keyPath, u"SOFTWARE\\Microsoft\\Clock\\%d", AlarmNumber(c.slot));
        wsprintfW(soundName, u"Alarm%d", AlarmNumber(c.slot));
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, 0, &key), ERROR_SUCCESS);
        RegCloseKey(key);
        HANDLE handles[8];
        DWORD count = 0;
        ASSERT_TRUE(CeGetUserNotificationHandles(handles, 8, &count));
        BYTE buffer[1024];
        auto* info = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(buffer);
        bool found = false;
        for (DWORD i = 0; i < count && !found; ++i) {
            DWORD needed = 0;
            found = CeGetUserNotification(handles[i], sizeof buffer, &needed, buffer) &&
                    info->pceun && std::u16string(info->pceun->pwszSound) == soundName;
        }
        ASSERT_TRUE(found) << "no notification with the sound " << Utf8(soundName);
        EXPECT_EQ(info->pceun->ActionFlags, DWORD(PUN_DIALOG)) << "the dialog is always on";
        EXPECT_EQ(Utf8(info->pceun->pwszDialogTitle), "Aram Box");
        EXPECT_EQ(std::u16string(info->pceun->pwszDialogText), u"Alarm") << "string 40022";
    }
    FreeLibrary(language);
}

}  // namespace

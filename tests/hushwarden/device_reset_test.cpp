// Resetting the device: nothing written is lost, the launcher is arranged to
// bring the program back, and with a stored PIN and a PIN-locked SIM the
// phone radio goes off first and comes back on after the restart with the
// PIN typed for the user.
#include "device_reset.h"

#include <gtest/gtest.h>

#include <string>

#include "radios.h"
#include "settings.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

int g_launcherRuns = 0;
void CountLauncherRun() {
    ++g_launcherRuns;
}

class DeviceResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        hw::DeviceConfig config;
        config.radioDelayMs = 2000;
        device = std::make_unique<TestDevice>(config);
        device->StartHost();
        std::string out;
        ASSERT_EQ(device->Emuctl({"time", "rate", "20"}, &out), 0) << out;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        ASSERT_TRUE(LoadRadioLibrary());
        g_launcherRuns = 0;
    }
    void TearDown() override { UnloadRadioLibrary(); }

    DWORD ResetValue() {
        DWORD v = 0xDEAD;
        RegistryGetDWORD(HKEY_CURRENT_USER, kSettingsKey, u"Reset", &v);
        return v;
    }

    std::unique_ptr<TestDevice> device;
};

TEST_F(DeviceResetTest, WithoutAStoredPinTheDeviceRestartsAtOnce) {
    SettingsBlock settings{};
    ResetDevice(settings, nullptr, CountLauncherRun);
    EXPECT_EQ(g_launcherRuns, 1);
    EXPECT_TRUE(device->WaitForLog("power.reboot", ""));
    EXPECT_EQ(ResetValue(), 0xDEADu) << "no follow-up is needed";
    EXPECT_EQ(GetRadioState(kRadioPhone), 1u) << "the radio was left alone";
}

TEST_F(DeviceResetTest, WithAStoredPinTheRadioGoesOffAndComesBackWithThePinTyped) {
    device->Install("probe", "\\Windows\\probe.exe");
    SettingsBlock settings{};
    settings.UnlockPIN = TRUE;
    settings.PINcode = PinFormFromDigits(u"1234");
    ResetDevice(settings, nullptr, CountLauncherRun);
    EXPECT_EQ(settings.Reset, 1);
    EXPECT_EQ(ResetValue(), 1u);
    EXPECT_EQ(GetRadioState(kRadioPhone), 0u) << "the device restarts with its phone radio off";
    EXPECT_TRUE(device->WaitForLog("power.reboot", ""));

    // After the restart: the follow-up switches the radio on and types the PIN
    // into the PIN dialog (here the probe's dialog stands for the phone's).
    PROCESS_INFORMATION info{};
    std::u16string line = u"dialog SIM PIN";
    ASSERT_TRUE(CreateProcessW(u"probe.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &info));
    FinishResetFollowup(settings, nullptr);
    EXPECT_EQ(GetRadioState(kRadioPhone), 1u);
    EXPECT_EQ(settings.Reset, 0);
    EXPECT_EQ(ResetValue(), 0u);
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    WCHAR entered[16] = {};
    RegistryGetString(HKEY_CURRENT_USER, u"Probe", u"Entered", entered, 16);
    EXPECT_EQ(std::u16string(entered), u"1234");
}

TEST(DatabaseVolumes, TheObjectStoreIsTheOneVolumeAndFlushes) {
    TestDevice device;
    device.StartHost();
    CEGUID guid;
    CREATE_INVALIDGUID(&guid);
    WCHAR name[64];
    ASSERT_TRUE(CeEnumDBVolumes(&guid, name, 64));
    EXPECT_EQ(std::u16string(name), u"\\pim.vol");
    EXPECT_TRUE(CeFlushDBVol(&guid));
    EXPECT_FALSE(CeEnumDBVolumes(&guid, name, 64));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
    CEGUID invalid;
    CREATE_INVALIDGUID(&invalid);
    EXPECT_FALSE(CeFlushDBVol(&invalid));
    EXPECT_FALSE(CeEnumDBVolumes(&invalid, name, 4)) << "too small for the name";
}

}  // namespace

// The radios and the SIM: the program's radio calls through the wireless-device
// library (a switch takes effect after the device's radio delay), the SIM's
// PIN lock and tries, and typing a stored PIN into a PIN dialog of another
// program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "ids.h"
#include "radios.h"
#include "settings.h"
#include "sim_pin.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

class RadioTest : public ::testing::Test {
protected:
    // Each test calls Start itself instead of relying on SetUp, so that it can pass its own
    // config. Until Start runs, `device` is empty. Any radioDelayMs the caller set is overwritten
    // with 2000 device ms.
    void Start(hw::DeviceConfig config = {}) {
        config.radioDelayMs = 2000;
        device = std::make_unique<TestDevice>(config);
        device->StartHost();
        std::string out;
        // Ten device seconds a real second: a switch takes 0.2 s.
        ASSERT_EQ(device->Emuctl({"time", "rate", "10"}, &out), 0) << out;
        // A failed ASSERT here returns only from Start. The calling test goes on running after it.
        ASSERT_TRUE(LoadRadioLibrary());
    }
    // The device is released later, when the fixture and its unique_ptr are destroyed.
    void TearDown() override { UnloadRadioLibrary(); }

    std::unique_ptr<TestDevice> device;
};

TEST_F(RadioTest, ASwitchIsAcceptedAtOnceAndTakesEffectAfterTheRadioDelay) {
    Start();
    ASSERT_EQ(GetRadioState(kRadioPhone), 1u) << "a new device's phone radio is on";
    // A return of 0 means the switch was accepted, not that it is done: the reading on the next
    // line still shows the old state.
    EXPECT_EQ(SetRadioState(kRadioPhone, false), 0);
    EXPECT_EQ(GetRadioState(kRadioPhone), 1u) << "still on while it powers down";
    EXPECT_TRUE(WaitForRadio(kRadioPhone, false, 50, 100));
    EXPECT_TRUE(device->WaitForLog("radio.state", "Phone off"));

    EXPECT_EQ(SetRadioState(kRadioWifi, false), 0);
    EXPECT_EQ(SetRadioState(kRadioBluetooth, false), 0);
    EXPECT_TRUE(WaitForRadio(kRadioWifi, false, 50, 100));
    EXPECT_TRUE(WaitForRadio(kRadioBluetooth, false, 50, 100));
    // Seeding all three with 7 lets the zero sum below prove that GetRadioStates wrote every one
    // of them.
    DWORD wifi = 7, phone = 7, bluetooth = 7;
    EXPECT_EQ(GetRadioStates(&wifi, &phone, &bluetooth), 0);
    EXPECT_EQ(wifi + phone + bluetooth, 0u);
    std::string out;
    ASSERT_EQ(device->Emuctl({"radio"}, &out), 0);
    // The listing pads the radio's name with spaces, so the match needs that exact spacing.
    EXPECT_NE(out.find("phone      off"), std::string::npos) << out;

    // The states survive a restart of the device's host, as flight mode does.
    device->StopHost();
    device->StartHost();
    // The phone reads 0 straight after the restart, with no switch in between. So the off state
    // came through the StopHost/StartHost pair.
    EXPECT_EQ(GetRadioState(kRadioPhone), 0u);
    EXPECT_EQ(SetRadioState(kRadioPhone, true), 0);
    EXPECT_TRUE(WaitForRadio(kRadioPhone, true, 50, 100));
}

TEST_F(RadioTest, ASwitchUnderWayFollowsAChangeOfTheClockRate) {
    Start();
    std::string out;
    // At rate 1 the 2000 ms radio delay is two real seconds, long enough to change the rate while
    // the switch is still under way.
    ASSERT_EQ(device->Emuctl({"time", "rate", "1"}, &out), 0) << out;
    EXPECT_EQ(SetRadioState(kRadioBluetooth, false), 0);  // two device seconds
    ASSERT_EQ(device->Emuctl({"time", "rate", "100"}, &out), 0) << out;
    // The clock starts after the rate change. If the old rate had held, the rest of the switch
    // would need about 2000 real ms, which is over the 1500 ms bound.
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(device->WaitForLog("radio.state", "Bluetooth off", 5));
    // At the new rate the rest of the two seconds is 20 ms, not the 2 s it was.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST_F(RadioTest, AbsentRadiosReadOffAndSwitchingThemDoesNothing) {
    hw::DeviceConfig config;
    config.bluetooth = false;
    Start(config);
    // Only bluetooth is turned off in the config, so wifi is still detected.
    RadioPresence present = DetectRadios();
    EXPECT_FALSE(present.bluetooth);
    EXPECT_TRUE(present.wifi);
    // Switching a radio that is not there still returns 0, as an accepted switch does. Only the
    // reading afterwards shows that nothing changed.
    EXPECT_EQ(SetRadioState(kRadioBluetooth, true), 0);
    EXPECT_EQ(GetRadioState(kRadioBluetooth), 0u);
    EXPECT_EQ(GetRadioState(RadioType(7)), 0u) << "no radio has that type";
    EXPECT_EQ(GetRadioState(kRadioWifi), 1u);
    std::string out;
    // emuctl reports the absent radio with a nonzero exit and a message.
    EXPECT_NE(device->Emuctl({"radio", "bluetooth", "on"}, &out), 0);
    EXPECT_NE(out.find("no bluetooth radio"), std::string::npos) << out;

    UnloadRadioLibrary();
    // Once the library is unloaded, a set returns -1. A get returns 0, the same as a radio that is
    // off or absent.
    EXPECT_EQ(SetRadioState(kRadioPhone, false), -1) << "without the library nothing switches";
    EXPECT_EQ(GetRadioState(kRadioPhone), 0u);
}

// The stored form is 10^n plus the digits, where n is the PIN's length. The leading 1 keeps
// leading zeros: 10000 + 123 gives "0123", and 100000000 + 7 gives "00000007".
TEST(FormatPinTest, TypesExactlyTheStoredDigits) {
    struct Case {
        DWORD form;
        const char16_t* typed;
    } cases[] = {
        {10000 + 1234, u"1234"},
        {10000 + 123, u"0123"},
        {10000, u"0000"},
        {100000000 + 7, u"00000007"},
        {100000000 + 87654321, u"87654321"},
        {0, u""},
    };
    for (const Case& c : cases) {
        // The longest case is eight digits plus the terminator, which fits in ten characters.
        WCHAR typed[10];
        FormatPin(c.form, typed);
        EXPECT_EQ(std::u16string(typed), c.typed) << c.form;
    }
}

class SimTest : public RadioTest {
protected:
    // Turns the phone radio off and on, so that the SIM asks for its PIN.
    void PowerCycle() {
        ASSERT_EQ(SetRadioState(kRadioPhone, false), 0);
        ASSERT_TRUE(WaitForRadio(kRadioPhone, false, 50, 100));
        ASSERT_EQ(SetRadioState(kRadioPhone, true), 0);
        ASSERT_TRUE(WaitForRadio(kRadioPhone, true, 50, 100));
    }
    // LockedState opens and releases a SIM handle of its own, apart from any handle the test
    // holds. If a call fails, the check is only marked, and 0 comes back.
    DWORD LockedState() {
        HSIM sim = nullptr;
        EXPECT_EQ(SimInitialize(0, nullptr, 0, &sim), S_OK);
        DWORD state = 0;
        EXPECT_EQ(SimGetPhoneLockedState(sim, &state), S_OK);
        SimDeinitialize(sim);
        return state;
    }
    // The command line is copied into a writable string because CreateProcessW may modify the
    // buffer it is given. The thread handle is closed at once. The caller owns the returned
    // process handle and must close it.
    HANDLE StartProbe(const std::u16string& args) {
        std::u16string line = args;
        PROCESS_INFORMATION info{};
        EXPECT_TRUE(CreateProcessW(u"probe.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &info));
        CloseHandle(info.hThread);
        return info.hProcess;
    }
    SettingsBlock Settings(bool unlock, const char16_t* pin) {
        SettingsBlock s{};
        s.UnlockPIN = unlock;
        s.PINcode = PinFormFromDigits(pin);
        return s;
    }
};

TEST_F(SimTest, TheSimAsksForItsPinWhenThePhoneRadioComesOnAndCountsWrongOnes) {
    hw::DeviceConfig config;
    config.simPin = "2580";
    config.simPinTries = 3;
    Start(config);
    HSIM sim = OpenSim();
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(SimLockState(sim), 4) << "the SIM's own PIN lock is on";
    EXPECT_EQ(LockedState(), DWORD(SIM_LOCKEDSTATE_SIM_PIN)) << "asked for at boot";
    EXPECT_EQ(SimUnlockPhone(sim, u"2580", nullptr), S_OK);
    EXPECT_EQ(LockedState(), DWORD(SIM_LOCKEDSTATE_READY));
    // Once the SIM is ready, the same right PIN is refused with E_FAIL.
    EXPECT_EQ(SimUnlockPhone(sim, u"2580", nullptr), E_FAIL) << "nothing is asked";

    PowerCycle();
    EXPECT_EQ(LockedState(), DWORD(SIM_LOCKEDSTATE_SIM_PIN));
    // One wrong PIN takes the tries from 3 to 2.
    EXPECT_EQ(SimUnlockPhone(sim, u"1111", nullptr), SIM_E_INCORRECTPASSWORD);
    DWORD tries = 0;
    EXPECT_EQ(SimGetPinTriesLeft(sim, &tries), S_OK);
    EXPECT_EQ(tries, 2u);
    EXPECT_EQ(SimUnlockPhone(sim, u"2580", nullptr), S_OK);
    EXPECT_EQ(SimGetPinTriesLeft(sim, &tries), S_OK);
    EXPECT_EQ(tries, 3u) << "a right PIN gives the tries back";

    PowerCycle();
    // With 3 tries, the wrong PINs count down 3 to 2 to 1 to 0. The third answer is therefore
    // SIM_E_SIMPUKREQUIRED instead of SIM_E_INCORRECTPASSWORD.
    EXPECT_EQ(SimUnlockPhone(sim, u"1", nullptr), SIM_E_INCORRECTPASSWORD);
    EXPECT_EQ(SimUnlockPhone(sim, u"2", nullptr), SIM_E_INCORRECTPASSWORD);
    EXPECT_EQ(SimUnlockPhone(sim, u"3", nullptr), SIM_E_SIMPUKREQUIRED);
    EXPECT_EQ(LockedState(), DWORD(SIM_LOCKEDSTATE_SIM_PUK));
    EXPECT_TRUE(device->WaitForLog("sim.pin", "the SIM is blocked"));
    SimDeinitialize(sim);
    EXPECT_EQ(SimDeinitialize(sim), E_INVALIDARG) << "a handle is given back once";
}

TEST_F(SimTest, ASimWithoutPinLockIsNotLocked) {
    hw::DeviceConfig config;
    config.simPin = "";
    Start(config);
    HSIM sim = OpenSim();
    EXPECT_EQ(SimLockState(sim), 0);
    SimDeinitialize(sim);
    // With no PIN lock on the SIM, EnterSimPin returns false even though the settings ask for
    // unlocking and hold a PIN.
    EXPECT_FALSE(EnterSimPin(false, Settings(true, u"1234"), nullptr));
    EXPECT_EQ(SimLockState(nullptr), -1);
}

// The probe's dialog stands for the phone's PIN dialog: a "Dialog" with a
// "static" and an "Edit" child; Enter makes it write what it holds and end.
TEST_F(SimTest, TheStoredPinIsTypedIntoThePinDialog) {
    Start();
    device->Install("probe", "\\Windows\\probe.exe");
    HANDLE dialog = StartProbe(u"dialog SIM PIN");
    // The probe writes what its field holds to HKCU\Probe\Entered when Enter ends it. Its exit,
    // with "0042", shows that the PIN was typed and confirmed.
    EXPECT_TRUE(EnterSimPin(true, Settings(true, u"0042"), nullptr));
    ASSERT_EQ(WaitForSingleObject(dialog, 10000), WAIT_OBJECT_0);
    CloseHandle(dialog);
    // The buffer is zeroed so that a failed registry read compares as an empty string.
    WCHAR entered[16] = {};
    RegistryGetString(HKEY_CURRENT_USER, u"Probe", u"Entered", entered, 16);
    EXPECT_EQ(std::u16string(entered), u"0042");
}

TEST_F(SimTest, WithOneTryLeftTheStoredPinIsNotRisked) {
    hw::DeviceConfig config;
    config.simPin = "2580";
    config.simPinTries = 2;
    Start(config);
    device->Install("probe", "\\Windows\\probe.exe");
    HSIM sim = OpenSim();
    // One wrong PIN out of 2 leaves a single try.
    ASSERT_EQ(SimUnlockPhone(sim, u"0000", nullptr), SIM_E_INCORRECTPASSWORD);
    SimDeinitialize(sim);
    HANDLE dialog = StartProbe(u"dialog SIM PIN");
    // Waited for in real time: Sleep runs on the device clock, here ten times faster.
    HWND left = nullptr;
    ASSERT_TRUE(hw::test::WaitUntil(
        [&] { return (left = FindWindowW(u"Dialog", u"SIM PIN")) != nullptr; }));
    EXPECT_TRUE(EnterSimPin(true, Settings(true, u"9999"), nullptr)) << "the SIM is locked";
    // The 300 ms timeout is expected here: the probe ends only on Enter or Cancel.
    EXPECT_NE(WaitForSingleObject(dialog, 300), WAIT_OBJECT_0) << "nothing was typed";
    // The dialog is cancelled so that the probe ends and its handle can be closed.
    PostMessageW(left, WM_COMMAND, IDCANCEL, 0);
    WaitForSingleObject(dialog, 10000);
    CloseHandle(dialog);
}

TEST_F(SimTest, ADialogWithAnotherKindOfChildIsNotThePinDialog) {
    Start();
    // A window of the dialog class, made directly (the class may be there already).
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Dialog";
    // The result is ignored: if the class is already registered, registering it again fails, and
    // the existing class is used.
    RegisterClassW(&wc);
    HWND frame = CreateWindowExW(0, u"Dialog", u"Not a PIN", WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, frame, nullptr, nullptr,
                    nullptr);
    HWND button = CreateWindowExW(0, u"button", u"OK", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, frame,
                                  nullptr, nullptr, nullptr);
    HWND dialog = nullptr;
    // With the extra "button" child, the frame is not taken for a PIN dialog. Once that child is
    // destroyed, the same frame is found.
    EXPECT_EQ(FindPinWindow(&dialog), nullptr);
    DestroyWindow(button);
    EXPECT_NE(FindPinWindow(&dialog), nullptr);
    EXPECT_EQ(dialog, frame);
    DestroyWindow(frame);
}

// No PIN to type, or the PIN entry is off: an empty field is never confirmed
// (that would use up a try); the user is told and the program ends.
class SimWithoutPinTest : public SimTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SimWithoutPinTest, WithoutAStoredPinTheProgramWarnsAndEnds) {
    Start();
    // The window procedure is a captureless lambda, so it can reach the result only through a
    // static. The static is reset for each parameter.
    static UINT exitCommand;
    exitCommand = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_COMMAND) exitCommand = LOWORD(wParam);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    };
    wc.lpszClassName = u"MainStandIn";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND main = CreateWindowExW(0, u"MainStandIn", u"Main", 0, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    std::u16string caption;
    // The user thread waits for the announce box to exist and be in front, at most 500 polls 10 ms
    // apart, then presses soft1. If the box never shows, the caption stays empty and the check
    // below fails.
    std::thread user([&] {
        HWND box = nullptr;
        // The soft key reaches the box once it is in front.
        for (int i = 0; i < 500 && !(box && GetForegroundWindow() == box); ++i, Sleep(10))
            box = FindWindowW(u"Dialog", u"Hushwarden Announce:");
        if (!box) return;
        caption = u"Hushwarden Announce:";
        std::string out;
        device->Emuctl({"key", "soft1"}, &out);
    });
    EXPECT_TRUE(EnterSimPin(true, Settings(GetParam(), u""), main));
    user.join();
    EXPECT_EQ(caption, u"Hushwarden Announce:");
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(exitCommand, UINT(IDM_EXIT));
    DestroyWindow(main);
    UnregisterClassW(u"MainStandIn", nullptr);
}

// The parameter is the settings' UnlockPIN, so the test runs once with PIN entry on and once with
// it off.
INSTANTIATE_TEST_SUITE_P(UnlockPin, SimWithoutPinTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

}  // namespace

namespace {

// The phone's own PIN dialog, shown by the system windows while the SIM asks.
class SimDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        hw::DeviceConfig config;
        config.radioDelayMs = 2000;
        config.simPin = "2580";
        // SystemUi::On brings up the system windows, which show the phone's own "SIM PIN" dialog
        // while the SIM asks.
        device = std::make_unique<TestDevice>(config, hw::test::SystemUi::On);
        device->StartHost();
        std::string out;
        ASSERT_EQ(device->Emuctl({"time", "rate", "10"}, &out), 0) << out;
        ASSERT_TRUE(LoadRadioLibrary());
    }
    void TearDown() override { UnloadRadioLibrary(); }

    // Polls until the dialog's presence matches `shown`, at most 500 times, with a 10 ms Sleep
    // between polls. Sleep follows the device clock here. The result is the last lookup, so
    // nullptr means the dialog is gone, or never came when `shown` is true.
    HWND WaitForPinDialog(bool shown) {
        HWND dialog = nullptr;
        for (int i = 0; i < 500; ++i, Sleep(10)) {
            dialog = FindWindowW(u"Dialog", u"SIM PIN");
            if ((dialog != nullptr) == shown) break;
        }
        return dialog;
    }
    // A failed open counts as not ready. If SimGetPhoneLockedState fails, `state` stays 0.
    bool SimReady() {
        HSIM sim = nullptr;
        DWORD state = 0;
        if (SimInitialize(0, nullptr, 0, &sim) != S_OK) return false;
        SimGetPhoneLockedState(sim, &state);
        SimDeinitialize(sim);
        return state == SIM_LOCKEDSTATE_READY;
    }

    std::unique_ptr<TestDevice> device;
};

TEST_F(SimDialogTest, FlightModeOffAndOnWithThePinTypedIntoThePhonesDialog) {
    ASSERT_NE(WaitForPinDialog(true), nullptr) << "the SIM asks at boot";
    // A wrong PIN typed by the user: the dialog stays and counts a try.
    std::string out;
    device->Emuctl({"type", "1111"}, &out);
    device->Emuctl({"key", "action"}, &out);
    // With the device's default tries, one wrong PIN leaves 2.
    EXPECT_TRUE(device->WaitForLog("sim.pin", "wrong PIN, 2 tries left"));
    EXPECT_NE(WaitForPinDialog(true), nullptr);

    SettingsBlock settings{};
    settings.UnlockPIN = TRUE;
    settings.PINcode = PinFormFromDigits(u"2580");
    EXPECT_TRUE(EnterSimPin(true, settings, nullptr));
    EXPECT_EQ(WaitForPinDialog(false), nullptr);
    EXPECT_TRUE(SimReady());
    EXPECT_TRUE(device->WaitForLog("sim.pin", "right PIN"));

    // Flight mode on and off again: the SIM asks anew, and the PIN is typed again.
    ASSERT_EQ(SetRadioState(kRadioPhone, false), 0);
    ASSERT_TRUE(WaitForRadio(kRadioPhone, false, 50, 100));
    // While the phone radio is off, the SIM does not ask, so no dialog should appear.
    EXPECT_EQ(WaitForPinDialog(false), nullptr) << "no PIN while the radio is off";
    ASSERT_EQ(SetRadioState(kRadioPhone, true), 0);
    // The radio switch is not waited for here: EnterSimPin is called as soon as the switch is
    // accepted.
    EXPECT_TRUE(EnterSimPin(true, settings, nullptr));
    EXPECT_EQ(WaitForPinDialog(false), nullptr);
    EXPECT_TRUE(SimReady());
}

TEST_F(SimDialogTest, ThePinDialogLooksLikeThePhones) {
    ASSERT_NE(WaitForPinDialog(true), nullptr);
    // The dialog's children come a moment after the dialog itself.
    HWND dialog = nullptr, field = nullptr;
    // Up to 300 polls, 10 ms apart, give the dialog time to gain its children.
    for (int i = 0; i < 300 && !field; ++i, Sleep(10)) field = FindPinWindow(&dialog);
    ASSERT_NE(field, nullptr) << "it passes for the platform's PIN dialog";
    EXPECT_EQ(dialog, WaitForPinDialog(true));
    std::string out;
    // Unlocking through emuctl, not through the dialog, shows that the dialog follows the SIM's
    // state.
    ASSERT_EQ(device->Emuctl({"sim", "unlock", "2580"}, &out), 0) << out;
    EXPECT_EQ(WaitForPinDialog(false), nullptr) << "the dialog goes when the SIM no longer asks";
}

}  // namespace

// The incoming-call screen of the system windows on a whole device: the caller
// while the call rings (and the ring tone again and again), Talk or emuctl to
// answer, the duration of the active call, End to reject or hang up, and the
// caller who hangs up first. The window that was in front comes back after.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "booted_phone.h"
#include "client/host_call.h"
#include "notify_test_support.h"
#include "sound_test_support.h"
#include "windows.h"

namespace {

using hw::test::BootedPhone;
using hw::test::CountLog;
using hw::test::InFront;
using hw::test::WaitForWindow;
using hw::test::WaitUntil;

// The call screen's lines, by their control ids.
enum : int { kState = 100, kCaller = 101, kNumber = 102, kDuration = 103 };

std::u16string Line(HWND screen, int id) {
    WCHAR text[256] = {};
    GetWindowTextW(GetDlgItem(screen, id), text, 256);
    return text;
}

// Whether line `id` of the call screen soon reads `text`.
bool Reads(HWND screen, int id, const std::u16string& text) {
    return WaitUntil([&] { return Line(screen, id) == text; });
}

DWORD PhoneStatus() {
    DWORD status = 0xFFFFFFFF;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", &status);
    return status;
}

// A booted phone with its call screen (hidden until a call comes).
struct Phone : BootedPhone {
    Phone() { screen = WaitForWindow(sysui::kCallClass); }
    HWND screen = nullptr;
};

struct AnswerCase {
    std::vector<std::string> answer;
    const char* logged;  // how the event log says it was answered
};

TEST(CallScreen, ShowsTheCallerThenTheActiveCallsDurationUntilEndEndsIt) {
    const AnswerCase cases[] = {
        {{"key", "talk"}, "\"+49 171 5551234\" with the Talk key after"},
        {{"call", "answer"}, "\"+49 171 5551234\" by pid"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.answer[0] + " " + c.answer[1]);
        Phone phone;
        ASSERT_TRUE(phone.home && phone.screen);
        ASSERT_TRUE(InFront(phone.home));
        EXPECT_FALSE(IsWindowVisible(phone.screen)) << "no call, no call screen";

        phone.Emuctl({"call", "incoming", "+49 171 5551234", "--name", "Anna"});
        ASSERT_TRUE(InFront(phone.screen));
        EXPECT_TRUE(Reads(phone.screen, kState, u"Incoming call"));
        EXPECT_EQ(Line(phone.screen, kCaller), u"Anna");
        EXPECT_EQ(Line(phone.screen, kNumber), u"+49 171 5551234");
        EXPECT_EQ(Line(phone.screen, kDuration), u"");

        phone.Emuctl(c.answer);
        ASSERT_TRUE(phone.device.WaitForLog("call.answered", c.logged));
        EXPECT_EQ(PhoneStatus(), 0x20000000u) << "active, no longer incoming";
        EXPECT_TRUE(Reads(phone.screen, kState, u"Call active"));
        EXPECT_TRUE(InFront(phone.screen));
        // The duration counts on: ten device seconds pass each real second.
        phone.Emuctl({"time", "rate", "10"});
        EXPECT_TRUE(WaitUntil([&] {
            std::u16string shown = Line(phone.screen, kDuration);
            return shown.size() == 4 && shown >= u"0:05" && shown[0] == u'0';
        })) << "shows "
            << std::string(Line(phone.screen, kDuration).begin(),
                           Line(phone.screen, kDuration).end());
        std::string out;
        ASSERT_EQ(phone.device.Emuctl({"call"}, &out), 0);
        EXPECT_EQ(out.rfind("active: +49 171 5551234 \"Anna\", ", 0), 0u) << out;

        phone.Emuctl({"key", "end"});
        ASSERT_TRUE(phone.device.WaitForLog("call.ended", "with the End key after"));
        EXPECT_TRUE(phone.device.WaitForLog("call.ended", "ms of talk"));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(phone.screen); }));
        EXPECT_TRUE(InFront(phone.home));
        EXPECT_EQ(PhoneStatus(), 0u);
        EXPECT_EQ(CountLog(phone.device, "call.rejected", ""), 0);
        EXPECT_EQ(CountLog(phone.device, "call.answered", ""), 1);
    }
}

TEST(CallScreen, EndRejectsARingingCallAndTheProgramInFrontComesBack) {
    Phone phone;
    HWND program = phone.Program();
    ASSERT_TRUE(program);
    phone.Emuctl({"call", "incoming", "--withheld"});
    ASSERT_TRUE(InFront(phone.screen));
    EXPECT_TRUE(Reads(phone.screen, kCaller, u"Withheld number"));
    EXPECT_EQ(Line(phone.screen, kNumber), u"");

    phone.Emuctl({"key", "end"});
    ASSERT_TRUE(phone.device.WaitForLog("call.rejected", "withheld with the End key"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(phone.screen); }));
    EXPECT_TRUE(InFront(program)) << "End with a call ends the call, not the program's turn";
    EXPECT_EQ(CountLog(phone.device, "call.answered", ""), 0);
    // Talk after the call has gone answers nothing.
    phone.Emuctl({"key", "talk"});
    std::string out;
    EXPECT_NE(phone.device.Emuctl({"call", "answer"}, &out), 0);
    EXPECT_EQ(out, "emuctl: call answer: no call is ringing\n");
    EXPECT_EQ(CountLog(phone.device, "call.answered", ""), 0);
}

TEST(CallScreen, TheCallerHangingUpTakesTheScreenAwayRingingOrActive) {
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "active" : "ringing");
        Phone phone;
        HWND program = phone.Program();
        ASSERT_TRUE(program);
        phone.Emuctl({"call", "incoming", "0301234"});
        ASSERT_TRUE(InFront(phone.screen));
        EXPECT_TRUE(Reads(phone.screen, kCaller, u"0301234"));
        if (answered) {
            phone.Emuctl({"call", "answer"});
            EXPECT_TRUE(Reads(phone.screen, kState, u"Call active"));
        }
        phone.Emuctl({"call", "end"});
        ASSERT_TRUE(phone.device.WaitForLog("call.ended", "\"0301234\" by the caller after"));
        EXPECT_EQ(CountLog(phone.device, "call.ended", "ms of talk"), answered ? 1 : 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(phone.screen); }));
        EXPECT_TRUE(InFront(program));
        EXPECT_EQ(PhoneStatus(), 0u);
    }
}

// Each ring is logged, the ring tone's and the vibration's alike, again and
// again while the call rings, and no more once it is answered.
TEST(CallScreen, TheRingRepeatsUntilTheCallIsAnswered) {
    struct {
        DWORD mode;        // the shell's ring mode: 0 normal, 1 vibrate
        const char* kind;  // how each ring is logged
        const char* text;
    } cases[] = {
        {0, "sound.play", "by the ringing phone"},
        {1, "call.ring", "vibrates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Phone phone;
        hw::test::WriteWav(phone.device.Layout().Root(), "\\Windows\\Default.wav", 300);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides",
                                  0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, u"Mode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.mode),
                       sizeof c.mode);
        RegCloseKey(key);
        // A vibration rings for two device seconds: ten pass each real second.
        phone.Emuctl({"time", "rate", "10"});
        phone.Emuctl({"call", "incoming", "0301234"});
        ASSERT_TRUE(WaitUntil([&] { return CountLog(phone.device, c.kind, c.text) >= 3; }))
            << "the ring was not repeated";
        phone.Emuctl({"key", "talk"});
        ASSERT_TRUE(phone.device.WaitForLog("call.answered", "with the Talk key"));
        int rings = CountLog(phone.device, c.kind, c.text);
        // Answered, the phone rings no more: a second (ten device seconds) is
        // many tones' worth, and five vibrations'.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(CountLog(phone.device, c.kind, c.text), rings);
    }
}

}  // namespace

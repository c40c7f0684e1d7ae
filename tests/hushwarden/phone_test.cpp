// The phone line, calls and SMS on a whole device, and Hushwarden's call
// screening and call forwarding on top of them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "call_forwarding.h"
#include "client/host_call.h"
#include "ids.h"
#include "notify_test_support.h"
#include "screening.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::PumpUntil;

using hw::test::FindLog;
using hw::test::TestDevice;

// Read by ScreenerProc on every published caller; SetUp points it at the fixture's rules and
// TearDown sets it back to null, so the window screens nothing outside a test.
const ScreeningRuleList* g_rules = nullptr;
// Counts caller messages the window has handled. Ring, HangUp and the tests wait for it to rise,
// and SetUp resets it to 0.
int g_screenings = 0;
int g_endKeys = 0;  // End key presses that reached the window

// A stand-in for the program's main window: screens each published caller.
LRESULT CALLBACK ScreenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Screening runs before the counter goes up. So once a waiter sees the count rise, the accept
    // or reject decision for that call is already in place.
    if (msg == WM_CALLER_NUMBER) {
        if (g_rules) ScreenIncomingCall(*g_rules);
        ++g_screenings;
        return 1;
    }
    if (msg == WM_KEYDOWN && wParam == 0x73) ++g_endKeys;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// If the host call fails, this returns a default-built reply instead of failing the test here; the
// caller's check on the state then fails.
hw::proto::CallState::Reply CallState() {
    return platform::CallHost(hw::proto::CallState{}).value_or(hw::proto::CallState::Reply{});
}

// An empty list stands for a failed host call as well as an empty outbox.
std::vector<hw::proto::SmsMessage> Outbox() {
    auto reply = platform::CallHost(hw::proto::SmsOutbox{});
    return reply ? reply->messages : std::vector<hw::proto::SmsMessage>{};
}

// Returns "(none)" when the value can't be read. This keeps an absent value apart from an empty
// one, which is how a withheld number is published.
std::u16string PhoneString(LPCWSTR name) {
    WCHAR text[256] = {};
    // The buffer holds 256 WCHARs, so a longer value is not read in full.
    if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", name, text, 256)))
        return u"(none)";
    return text;
}

// Reads the phone's Status value from the same registry key as PhoneString.
DWORD PhoneStatus() {
    // If the value can't be read, the all-ones start value is returned, so a missing value never
    // compares equal to 0 (idle).
    DWORD status = 0xFFFFFFFF;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", &status);
    return status;
}

std::string Utf8(const std::u16string& text) {
    return std::string(text.begin(), text.end());  // the tests' texts are ASCII
}

// Builds the task record for one screening rule.
TaskRecord Screening(int mode, WCHAR* numbers, WCHAR* smsText) {
    TaskRecord task{};
    task.kind = 14;
    // The mode sits in the low bits of extra, and bit 0x10000 is set only when a reply text is
    // given. For example, mode 3 with a reply gives 0x10003.
    task.extra = DWORD(mode) | (smsText ? 0x10000u : 0u);
    // The record keeps the caller's pointers, so the buffers must still hold their text when the
    // rule is used.
    task.text1 = numbers;
    task.text2 = smsText;
    return task;
}

// Each test gets a started host, a hidden "Screener" window that is subscribed to caller numbers,
// and an empty rule list that g_rules points at.
class PhoneTest : public ::testing::Test {
protected:
    // The defaults give a device with no system UI. ScreeningBesideTheCallScreen passes its own
    // config and turns the system UI on.
    explicit PhoneTest(hw::DeviceConfig config = {},
                       hw::test::SystemUi systemUi = hw::test::SystemUi::Off)
        : device(config, systemUi) {}

    // The host must run before anything else, because the subscription and every later CallHost go
    // through it.
    void SetUp() override {
        device.StartHost();
        WNDCLASSW wc{};
        wc.lpfnWndProc = ScreenerProc;
        wc.lpszClassName = u"Screener";
        // Every test registers the same class name again in one process, and DestroyWindow does
        // not unregister it. Without this call, RegisterClassW would fail from the second test on.
        UnregisterClassW(u"Screener", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        main = CreateWindowExW(0, u"Screener", u"Hushwarden", 0, 0, 0, 0, 0, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        // The subscription is what delivers WM_CALLER_NUMBER to main. A null handle means no call
        // would ever be screened.
        SubscribeCallerNumber(main, &notify);
        ASSERT_NE(notify, nullptr);
        // The rule pointer and the counter are set only after the subscription succeeds, so each
        // test starts with zero screenings.
        g_rules = &rules;
        g_screenings = 0;
    }
    void TearDown() override {
        // The rule pointer is cleared first, so a message that arrives while teardown runs cannot
        // screen against rules that are being emptied.
        g_rules = nullptr;
        UnsubscribeCallerNumber(&notify);
        ClearScreeningRules(rules);
        DestroyWindow(main);
    }

    // A call comes in; returns once the screening step has run for it.
    bool Ring(const std::u16string& number, const std::u16string& name = u"") {
        // The count is taken before the call is placed, so the wait below cannot be met by an
        // earlier call's screening.
        int before = g_screenings;
        auto reply = platform::CallHost(hw::proto::CallIncoming{number, name});
        // A refused call (no reply, or a nonzero status) never publishes a caller, so waiting for
        // it would only time out.
        if (!reply || reply->status != 0) return false;
        return PumpUntil([&] { return g_screenings > before; });
    }
    // Ends the call if it still rings and lets the screening step see the change.
    void HangUp() {
        // A call the rules already rejected is not ringing, so there is nothing to end and no
        // further screening to wait for.
        if (CallState().state != hw::proto::kCallRinging) return;
        int before = g_screenings;
        platform::CallHost(hw::proto::CallEnd{});
        // Ending the call changes the published caller again, and the wait lets the window handle
        // that change before the next Ring counts.
        PumpUntil([&] { return g_screenings > before; });
    }

    TestDevice device;
    HWND main = nullptr;
    HREGNOTIFY notify = nullptr;
    ScreeningRuleList rules;
};

TEST_F(PhoneTest, AnIncomingCallPublishesItsStateUntilItEnds) {
    EXPECT_EQ(PhoneStatus(), 0u) << "an idle phone says so";
    std::string out;
    ASSERT_EQ(device.Emuctl({"call", "incoming", "+49 171 5551234", "--name", "Anna"}, &out), 0)
        << out;
    EXPECT_EQ(out, "ringing\n");
    // The count is exactly 1 because SetUp reset it and this is the test's first call.
    EXPECT_TRUE(PumpUntil([] { return g_screenings == 1; }));
    EXPECT_EQ(PhoneString(u"Incoming Caller Number"), u"+49 171 5551234");
    EXPECT_EQ(PhoneString(u"Incoming Caller Name"), u"Anna");
    EXPECT_EQ(PhoneString(u"Last Incoming Caller Number"), u"+49 171 5551234");
    // While the call rings, this bit of Status is set; it is 0 again once the call ends.
    EXPECT_NE(PhoneStatus() & 0x20000000u, 0u);
    ASSERT_EQ(device.Emuctl({"call"}, &out), 0);
    EXPECT_EQ(out, "ringing: +49 171 5551234 \"Anna\"\nforwarding: off\n");

    ASSERT_EQ(device.Emuctl({"call", "end"}, &out), 0) << out;
    EXPECT_EQ(PhoneString(u"Incoming Caller Number"), u"(none)");
    EXPECT_EQ(PhoneString(u"Incoming Caller Name"), u"(none)");
    EXPECT_EQ(PhoneString(u"Last Incoming Caller Number"), u"+49 171 5551234");
    EXPECT_EQ(PhoneStatus(), 0u);
    // A second end, with nothing ringing, returns a nonzero exit code.
    EXPECT_NE(device.Emuctl({"call", "end"}, &out), 0) << "no call rings any more";
    auto log = device.Log();
    int incoming = FindLog(log, "call.incoming", "\"+49 171 5551234\" \"Anna\" on line 0");
    EXPECT_GE(incoming, 0);
    // The search starts at the incoming entry, so the ended entry has to come after it.
    EXPECT_GT(FindLog(log, "call.ended", "\"+49 171 5551234\" by the caller", incoming), incoming);

    // A caller without a contact name leaves no name value.
    ASSERT_EQ(device.Emuctl({"call", "incoming", "0301234"}, &out), 0) << out;
    EXPECT_EQ(PhoneString(u"Incoming Caller Name"), u"(none)");
    // 0301234 is still ringing here, so a second incoming call is refused.
    EXPECT_NE(device.Emuctl({"call", "incoming", "0309999"}, &out), 0) << "one call at a time";
}

// A caller who withholds the number: the call rings and its watchers hear of
// it, with the number published as the empty text and no name.
TEST_F(PhoneTest, AWithheldCallerRingsWithAnEmptyNumber) {
    std::string out;
    // A named caller rings and ends first, so Last Incoming Caller Number is no longer absent. The
    // checks below then show that the withheld call overwrites it with "" and does not leave it
    // unchanged.
    ASSERT_EQ(device.Emuctl({"call", "incoming", "0301234"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"call", "end"}, &out), 0) << out;
    int before = g_screenings;
    ASSERT_EQ(device.Emuctl({"call", "incoming", "--withheld"}, &out), 0) << out;
    EXPECT_EQ(out, "ringing\n");
    EXPECT_TRUE(PumpUntil([&] { return g_screenings > before; })) << "the watchers hear of it";
    // Withheld shows as "" (a value exists), not "(none)" (no value), while the name is absent.
    EXPECT_EQ(PhoneString(u"Incoming Caller Number"), u"");
    EXPECT_EQ(PhoneString(u"Incoming Caller Name"), u"(none)");
    EXPECT_EQ(PhoneString(u"Last Incoming Caller Number"), u"");
    EXPECT_NE(PhoneStatus() & 0x20000000u, 0u);
    ASSERT_EQ(device.Emuctl({"call"}, &out), 0);
    EXPECT_EQ(out, "ringing: withheld\nforwarding: off\n");
    EXPECT_TRUE(device.WaitForLog("call.incoming", "withheld on line 0 \"Cellular Line\""));
    ASSERT_EQ(device.Emuctl({"call", "end"}, &out), 0) << out;
    EXPECT_TRUE(device.WaitForLog("call.ended", "withheld by the caller"));

    // A withheld caller has no name to show, and an empty number is no number.
    EXPECT_NE(device.Emuctl({"call", "incoming", "--withheld", "--name", "Anna"}, &out), 0);
    EXPECT_NE(device.Emuctl({"call", "incoming", ""}, &out), 0);
    // Sent straight to the host, an empty number with a name gets a reply with a nonzero status,
    // and no call starts.
    auto reply = platform::CallHost(hw::proto::CallIncoming{u"", u"Anna"});
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->status, 0u);
    EXPECT_EQ(CallState().state, hw::proto::kCallNone);
}

// The press that rejects the call is the phone's: no program gets it (none
// could type it again once the call is gone). The next press is only a key.
TEST_F(PhoneTest, TheEndKeyRejectsTheRingingCallAndThatPressIsThePhones) {
    // The window has to be visible, in the foreground and focused before emuctl key presses can
    // reach its WM_KEYDOWN handling.
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    SetFocus(main);
    g_endKeys = 0;
    std::string out;
    ASSERT_EQ(device.Emuctl({"call", "incoming", "0301234"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"key", "end"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("call.rejected", "\"0301234\" with the End key"));
    ASSERT_EQ(device.Emuctl({"call"}, &out), 0);
    EXPECT_EQ(out, "no call\nforwarding: off\n");
    EXPECT_EQ(PhoneString(u"Incoming Caller Number"), u"(none)");
    // Without a ringing call the key is only a key, and reaches the window;
    // keys go in order, so by then the first would have come too.
    ASSERT_EQ(device.Emuctl({"key", "end"}, &out), 0) << out;
    EXPECT_TRUE(PumpUntil([] { return g_endKeys >= 1; }));
    // Pumps for 0.3 seconds with a condition that is never true, so a late delivery of the first
    // press would still be counted before the check.
    PumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(g_endKeys, 1) << "the press that rejected the call reached the window";
    auto log = device.Log();
    // The search starts just after the first call.rejected entry and must find none, so the second
    // End press rejected nothing.
    EXPECT_EQ(FindLog(log, "call.rejected", "", FindLog(log, "call.rejected", "") + 1), -1);
}

// The phone's call screen runs beside the program's screening: a call the
// rules reject is rejected at once, is never answered, and leaves no call
// screen behind; one they let through rings on the screen until answered.
class ScreeningBesideTheCallScreen : public PhoneTest {
protected:
    // The config turns off the SIM PIN by setting simPin to the empty string.
    static hw::DeviceConfig WithoutSimPin() {
        hw::DeviceConfig config;
        config.simPin = "";
        return config;
    }
    ScreeningBesideTheCallScreen() : PhoneTest(WithoutSimPin(), hw::test::SystemUi::On) {}
};

TEST_F(ScreeningBesideTheCallScreen, AScreenedCallIsRejectedAndNeverShowsAsAnswered) {
    HWND screen = nullptr;
    // The call screen window may not exist yet when the test starts, so the test waits for it.
    ASSERT_TRUE(
        hw::test::WaitUntil([&] { return (screen = FindWindowW(u"CallScreen", nullptr)); }));
    WCHAR numbers[] = u"5551234";
    // The caller's number, written with a prefix and spaces, still matches the listed digits
    // 5551234.
    AddScreeningRule(rules, 3, Screening(ScreenListed, numbers, nullptr));
    ASSERT_TRUE(Ring(u"+1 555 1234"));
    ASSERT_TRUE(device.WaitForLog("call.rejected", "\"+1 555 1234\" with the End key"));
    EXPECT_EQ(CallState().state, hw::proto::kCallNone);
    EXPECT_TRUE(hw::test::WaitUntil([&] { return !IsWindowVisible(screen); }));
    // Talk comes too late: there is nothing to answer.
    std::string out;
    ASSERT_EQ(device.Emuctl({"key", "talk"}, &out), 0) << out;
    // No call.answered entry exists in the log at this point.
    EXPECT_EQ(FindLog(device.Log(), "call.answered", ""), -1);
    EXPECT_EQ(PhoneStatus(), 0u);

    // A caller the rules let through rings on the call screen and is answered.
    ASSERT_TRUE(Ring(u"+1 555 9999"));
    EXPECT_EQ(CallState().state, hw::proto::kCallRinging);
    EXPECT_TRUE(hw::test::WaitUntil([&] { return IsWindowVisible(screen) != FALSE; }));
    ASSERT_EQ(device.Emuctl({"key", "talk"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("call.answered", "\"+1 555 9999\" with the Talk key"));
    EXPECT_EQ(CallState().state, hw::proto::kCallActive);
    // The only answer logged is the second call's; the rejected caller never shows as answered.
    EXPECT_EQ(FindLog(device.Log(), "call.answered", "5551234"), -1);
}

// One row of the screening table: a rule, a caller, and the outcome the test expects.
struct ScreenCase {
    int mode;
    const char16_t* numbers;  // null: the rule has no list
    const char16_t* caller;
    const char16_t* name;
    bool withSms;
    bool rejected;
};

// With ScreenNoName, a 26-character name ("Anna Wilhelmina Ashworthes") is rejected like no name
// at all, while 25 characters ("...Ashworths") pass. ScreenListed with no list rejects no one, and
// ScreenUnlisted with no list rejects everyone. Empty entries in ",,5551234,," are tolerated.
// "0171 1234" counts as unlisted despite the "171*" entry.
const ScreenCase kScreenCases[] = {
    {ScreenListed, u",,5551234,,", u"+1 555 1234", u"", true, true},
    {ScreenListed, u",,5551234,,", u"+1 555 9999", u"", true, false},
    {ScreenListed, nullptr, u"+1 555 1234", u"", false, false},
    {ScreenNoName, nullptr, u"+1 555 1234", u"", true, true},
    {ScreenNoName, nullptr, u"+1 555 1234", u"Anna Smith", true, false},
    // A name that does not fit 25 characters counts as none.
    {ScreenNoName, nullptr, u"+1 555 1234", u"Maria Magdalena von Hohenstein", false, true},
    {ScreenNoName, nullptr, u"+1 555 1234", u"Anna Wilhelmina Ashworthes", false, true},
    {ScreenNoName, nullptr, u"+1 555 1234", u"Anna Wilhelmina Ashworths", false, false},
    {ScreenUnlisted, u"171*,5551234", u"+1 555 1234", u"", true, false},
    {ScreenUnlisted, u"171*,5551234", u"0171 1234", u"", true, true},
    {ScreenUnlisted, nullptr, u"+1 555 1234", u"", false, true},
    {ScreenAll, nullptr, u"+1 555 1234", u"Anna", true, true},
    {ScreenAll, nullptr, u"+1 555 1234", u"Anna", false, true},
    // A withheld number (published empty) is on no list and off every list;
    // the rules that look at no number reject it, but with no one to reply to.
    {ScreenListed, u"*", u"", u"", true, false},
    {ScreenUnlisted, u"5551234", u"", u"", true, false},
    {ScreenNoName, nullptr, u"", u"", true, true},
    {ScreenAll, nullptr, u"", u"", true, true},
};

TEST_F(PhoneTest, EachScreeningModeRejectsItsCallersAndRepliesWhenAsked) {
    WCHAR sms[] = u"Sorry, I cannot talk now.";
    for (const ScreenCase& c : kScreenCases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", caller " + Utf8(c.caller) + " \"" +
                     Utf8(c.name) + "\"");
        // The list is copied into a string the loop owns, because the rule takes a writable WCHAR
        // pointer and the table holds const text.
        std::u16string numbers = c.numbers ? c.numbers : u"";
        ClearScreeningRules(rules);
        AddScreeningRule(
            rules, 3,
            Screening(c.mode, c.numbers ? numbers.data() : nullptr, c.withSms ? sms : nullptr));
        // The outbox keeps growing across cases, so each case compares against its own starting
        // size.
        size_t sent = Outbox().size();
        ASSERT_TRUE(Ring(c.caller, c.name));
        EXPECT_EQ(CallState().state == hw::proto::kCallNone, c.rejected);
        std::vector<hw::proto::SmsMessage> outbox = Outbox();
        // A reply is expected only for a rejected call that has reply text and a non-empty number.
        // A withheld caller has no number to reply to.
        if (c.rejected && c.withSms && c.caller[0]) {
            ASSERT_EQ(outbox.size(), sent + 1);
            EXPECT_EQ(outbox.back().address, c.caller);
            EXPECT_EQ(outbox.back().addressType, 1u);
            EXPECT_EQ(outbox.back().text, sms);
        } else {
            EXPECT_EQ(outbox.size(), sent);
        }
        // Clears a call that was let through, so the next case's Ring is not refused as a second
        // call.
        HangUp();
    }
    // Across the whole table, the rejections and the replies are all logged, and the reply to 0171
    // 1234 also shows in emuctl's sms listing.
    auto log = device.Log();
    EXPECT_GE(FindLog(log, "call.rejected", "\"+1 555 1234\" with the End key"), 0);
    EXPECT_GE(FindLog(log, "sms.sent", "to \"0171 1234\" (type 1): \"Sorry, I cannot talk now.\""),
              0);
    std::string out;
    ASSERT_EQ(device.Emuctl({"sms"}, &out), 0);
    EXPECT_NE(out.find("0171 1234  \"Sorry, I cannot talk now.\""), std::string::npos) << out;
}

TEST_F(PhoneTest, TheFirstMatchingRuleDecides) {
    // The listed rule is added before the every-call rule that carries a reply.
    WCHAR listed[] = u"5551234", sms[] = u"Busy";
    AddScreeningRule(rules, 4, Screening(ScreenListed, listed, nullptr));
    AddScreeningRule(rules, 1, Screening(ScreenAll, nullptr, sms));
    ASSERT_TRUE(Ring(u"+1 555 1234"));
    EXPECT_EQ(CallState().state, hw::proto::kCallNone);
    // A caller that matches both rules is rejected with no SMS, so the first matching rule
    // decided.
    EXPECT_TRUE(Outbox().empty()) << "the listed caller met the rule without a reply first";
    ASSERT_TRUE(Ring(u"+1 555 9999"));
    EXPECT_EQ(CallState().state, hw::proto::kCallNone);
    // A caller off the list falls through to the every-call rule and gets its single reply.
    ASSERT_EQ(Outbox().size(), 1u);
    EXPECT_EQ(Outbox()[0].address, u"+1 555 9999");
}

TEST_F(PhoneTest, WithoutRulesOrANumberNothingHappens) {
    ASSERT_TRUE(Ring(u"+1 555 1234"));
    EXPECT_EQ(CallState().state, hw::proto::kCallRinging);
    HangUp();
    // A hidden number publishes an empty value: a list finds no digits in it,
    // while a rule for every call still rejects it.
    WCHAR listed[] = u"1234";
    // Rules pile up here: the listed rule stays in place when the every-call rule is added below.
    AddScreeningRule(rules, 0, Screening(ScreenListed, listed, nullptr));
    ASSERT_TRUE(Ring(u""));
    EXPECT_EQ(CallState().state, hw::proto::kCallRinging);
    HangUp();
    // An empty number that matches no list is still caught by a rule that applies to every call.
    AddScreeningRule(rules, 1, Screening(ScreenAll, nullptr, nullptr));
    ASSERT_TRUE(Ring(u""));
    EXPECT_EQ(CallState().state, hw::proto::kCallNone);
}

TEST_F(PhoneTest, ForwardingIsSetAndCancelledThroughTheCellularLine) {
    // A forwarding window must be set before ForwardCalls is used.
    SetForwardingWindow(main, nullptr);
    ForwardCalls(u"0171 99999");
    std::string out;
    ASSERT_EQ(device.Emuctl({"call"}, &out), 0);
    EXPECT_EQ(out, "no call\nforwarding: every call to 0171 99999\n");
    EXPECT_TRUE(device.WaitForLog("line.forward",
                                  "unconditional to \"0171 99999\" on line 0 \"Cellular Line\""));

    ASSERT_EQ(device.Emuctl({"call", "incoming", "0301234"}, &out), 0) << out;
    EXPECT_EQ(out, "forwarded\n");
    EXPECT_TRUE(device.WaitForLog("call.forwarded", "\"0301234\" to \"0171 99999\""));
    // A forwarded call logs no call.incoming entry and publishes no caller number.
    EXPECT_EQ(FindLog(device.Log(), "call.incoming", ""), -1) << "a forwarded call never rings";
    EXPECT_EQ(PhoneString(u"Incoming Caller Number"), u"(none)");

    // An empty number cancels forwarding on the line.
    ForwardCalls(u"");
    ASSERT_EQ(device.Emuctl({"call"}, &out), 0);
    EXPECT_EQ(out, "no call\nforwarding: off\n");
    EXPECT_TRUE(device.WaitForLog("line.forward", "cancelled on line 0"));
    ASSERT_EQ(device.Emuctl({"call", "incoming", "0301234"}, &out), 0) << out;
    EXPECT_EQ(out, "ringing\n");
}

TEST_F(PhoneTest, ForwardingSurvivesARestartOfTheHost) {
    SetForwardingWindow(main, nullptr);
    const char16_t* number = u"+49 171 555 1234 5678 9012 34";  // 29 characters
    ForwardCalls(number);
    // The host is stopped and started again, yet it still reports the forwarding. The whole
    // 29-character number survives.
    device.StopHost();
    device.StartHost();
    std::string out;
    ASSERT_EQ(device.Emuctl({"call"}, &out), 0);
    EXPECT_EQ(out, "no call\nforwarding: every call to +49 171 555 1234 5678 9012 34\n");
}

// Opens the service and its first line for a test of lineForward itself.
struct OpenedLine {
    HLINEAPP app = 0;
    HLINE line = 0;
    // The number of line devices that lineInitializeEx reports. Valid device ids are below it, so
    // this value itself is an invalid id.
    DWORD devices = 0;
};

// Points at a test's own vector only while that test records callbacks; otherwise it is null and
// callbacks are dropped.
std::vector<std::tuple<DWORD, DWORD, DWORD_PTR, DWORD_PTR>>* g_callbacks = nullptr;

// Keeps the device, the message and its first two parameters; the instance and third parameter are
// ignored.
void RecordingCallback(DWORD device, DWORD message, DWORD_PTR, DWORD_PTR p1, DWORD_PTR p2,
                       DWORD_PTR) {
    if (g_callbacks) g_callbacks->emplace_back(device, message, p1, p2);
}

// Uses EXPECT rather than ASSERT because the helper returns a value. A failure is still recorded,
// and the test goes on with zero handles.
OpenedLine OpenLine() {
    OpenedLine opened;
    DWORD version = 0x20000;
    LINEINITIALIZEEXPARAMS params{};
    params.dwTotalSize = 24;
    // With the hidden-window option, callbacks arrive only while a message loop is pumped, as
    // TheReplyToAForwardRequestComesThroughTheMessageLoop shows.
    params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
    EXPECT_EQ(lineInitializeEx(&opened.app, nullptr, RecordingCallback, nullptr, &opened.devices,
                               &version, &params),
              0);
    EXPECT_EQ(
        lineOpen(opened.app, 0, &opened.line, version, 0, 0, LINECALLPRIVILEGE_MONITOR, 0, nullptr),
        0);
    return opened;
}

TEST_F(PhoneTest, TheLineCallbackSoundsAFailedReplyAndEndsOnANewLine) {
    SetForwardingWindow(main, nullptr);
    ForwardCalls(u"0171 99999");  // remembers its request id, learns one line device
    // Request ids count up in a program: the next request tells the one before.
    LINEFORWARDLIST* list = BuildForwardList(u"1");
    OpenedLine opened = OpenLine();
    HCALL consultation = 0;
    LONG next = lineForward(opened.line, FALSE, 0, list, 0, &consultation, nullptr);
    FreeForwardList(list);
    lineShutdown(opened.app);
    ASSERT_GT(next, 1);
    // For example, if this request got 7, ForwardCalls' request was 6.
    LONG ours = next - 1;

    // A successful reply to the program's own request plays nothing.
    LineCallback(0, LINE_REPLY, 0, DWORD_PTR(ours), 0, 0);
    // A failed reply to some other request (the test's own) also plays nothing.
    LineCallback(0, LINE_REPLY, 0, DWORD_PTR(next), DWORD_PTR(DWORD(LINEERR_OPERATIONFAILED)), 0);
    // Either log entry counts, because the sound may fail to play on the device.
    auto played = [&] {
        auto log = device.Log();
        return FindLog(log, "sound.play", "Default.wav") >= 0 ||
               FindLog(log, "sound.fail", "Default.wav") >= 0;
    };
    EXPECT_FALSE(played()) << "a successful reply, or a reply to another request, plays nothing";
    // Only a failed reply whose id is ForwardCalls' request plays the sound.
    LineCallback(0, LINE_REPLY, 0, DWORD_PTR(ours), DWORD_PTR(DWORD(LINEERR_OPERATIONFAILED)), 0);
    EXPECT_TRUE(played());

    // The parameter is the new device id. ForwardCalls learned one line device, so id 0 is already
    // known and nothing happens.
    LineCallback(0, LINE_CREATE, 0, 0, 0, 0);  // a line the program already knew
    EXPECT_TRUE(IsWindow(main));
    // Id 1 is a device the program has not seen, and the program ends by destroying its main
    // window.
    LineCallback(0, LINE_CREATE, 0, 1, 0, 0);  // a new line device: the program ends
    EXPECT_FALSE(IsWindow(main));
    // The handle is cleared because the window is already gone when TearDown calls DestroyWindow.
    main = nullptr;
}

TEST_F(PhoneTest, TheReplyToAForwardRequestComesThroughTheMessageLoop) {
    std::vector<std::tuple<DWORD, DWORD, DWORD_PTR, DWORD_PTR>> callbacks;
    g_callbacks = &callbacks;
    OpenedLine opened = OpenLine();
    LINEFORWARDLIST* list = BuildForwardList(u"0171 99999");
    // Set to nonzero so the check below shows that lineForward writes 0 to it.
    HCALL consultation = 1;
    LONG request = lineForward(opened.line, FALSE, 0, list, 0, &consultation, nullptr);
    FreeForwardList(list);
    ASSERT_GT(request, 0);
    EXPECT_EQ(consultation, 0u);
    EXPECT_TRUE(callbacks.empty()) << "callbacks wait for the message loop";
    // The reply arrives as LINE_REPLY with the request id as the first parameter and 0 (success)
    // as the second.
    ASSERT_TRUE(PumpUntil([&] { return !callbacks.empty(); }));
    EXPECT_EQ(std::get<1>(callbacks[0]), DWORD(LINE_REPLY));
    EXPECT_EQ(std::get<2>(callbacks[0]), DWORD_PTR(request));
    EXPECT_EQ(std::get<3>(callbacks[0]), 0u);

    // A reply still queued at shutdown is never delivered.
    callbacks.clear();
    // The null forward list is accepted, and a request id is returned.
    ASSERT_GT(lineForward(opened.line, FALSE, 0, nullptr, 0, &consultation, nullptr), 0);
    EXPECT_EQ(lineShutdown(opened.app), 0);
    // Pumps for 0.2 seconds so that any reply still queued would have been delivered.
    PumpUntil([] { return false; }, 0.2);
    EXPECT_TRUE(callbacks.empty());
    // After lineShutdown, both the line handle and the app handle are rejected.
    EXPECT_EQ(lineForward(opened.line, FALSE, 0, nullptr, 0, &consultation, nullptr),
              LINEERR_INVALLINEHANDLE);
    EXPECT_EQ(lineShutdown(opened.app), LINEERR_INVALAPPHANDLE);
    g_callbacks = nullptr;
}

TEST_F(PhoneTest, AMalformedForwardListIsRefusedAndChangesNothing) {
    OpenedLine opened = OpenLine();
    // Each case spoils one field of a valid list, so the returned error points at that field
    // alone.
    struct Case {
        const char* what;
        std::function<void(LINEFORWARDLIST&)> spoil;
        LONG error;
    } cases[] = {
        {"total size below the header", [](LINEFORWARDLIST& l) { l.dwTotalSize = 20; },
         LINEERR_STRUCTURETOOSMALL},
        {"no entries", [](LINEFORWARDLIST& l) { l.dwNumEntries = 0; }, LINEERR_INVALPARAM},
        {"two entries in room for one", [](LINEFORWARDLIST& l) { l.dwNumEntries = 2; },
         LINEERR_INVALPARAM},
        {"a conditional mode", [](LINEFORWARDLIST& l) { l.ForwardList[0].dwForwardMode = 2; },
         LINEERR_INVALPARAM},
        {"destination past the end",
         [](LINEFORWARDLIST& l) { l.ForwardList[0].dwDestAddressOffset = 40; }, LINEERR_INVALPARAM},
        {"destination inside the header",
         [](LINEFORWARDLIST& l) { l.ForwardList[0].dwDestAddressOffset = 8; }, LINEERR_INVALPARAM},
        {"odd destination size",
         [](LINEFORWARDLIST& l) { l.ForwardList[0].dwDestAddressSize = 11; }, LINEERR_INVALPARAM},
        {"no terminator", [](LINEFORWARDLIST& l) { l.ForwardList[0].dwDestAddressSize -= 2; },
         LINEERR_INVALPARAM},
        {"an empty destination",
         [](LINEFORWARDLIST& l) { std::memset(reinterpret_cast<BYTE*>(&l) + 32, 0, 2); },
         LINEERR_INVALPARAM},
    };
    // A new list is built for each case, so one case's spoiling never carries into the next.
    for (const Case& c : cases) {
        LINEFORWARDLIST* list = BuildForwardList(u"0171 99999");
        c.spoil(*list);
        HCALL consultation = 0;
        EXPECT_EQ(lineForward(opened.line, FALSE, 0, list, 0, &consultation, nullptr), c.error)
            << c.what;
        FreeForwardList(list);
    }
    // Every list was refused, so no forwarding was stored and no line.forward entry was logged.
    EXPECT_EQ(CallState().forwardTo, u"");
    EXPECT_EQ(FindLog(device.Log(), "line.forward", ""), -1);
    lineShutdown(opened.app);
}

TEST_F(PhoneTest, DevCapsTellTheNeededSizeThenTheLineName) {
    OpenedLine opened = OpenLine();
    // The buffer has room for the fixed structure but not the name, so the first call reports the
    // size it needs and leaves the name empty.
    std::vector<BYTE> buffer(292);
    auto* caps = reinterpret_cast<LINEDEVCAPS*>(buffer.data());
    caps->dwTotalSize = 292;
    ASSERT_EQ(lineGetDevCaps(opened.app, 0, 0x20000, 0, caps), 0);
    // "Cellular Line" is 13 characters plus a terminator, 14 UTF-16 units, which is 28 bytes on
    // top of the 292.
    EXPECT_EQ(caps->dwNeededSize, 292u + 28u);  // "Cellular Line" and its terminator
    EXPECT_EQ(caps->dwLineNameSize, 0u);
    // Resizing can move the data, so caps has to be taken again from the new buffer.
    buffer.resize(caps->dwNeededSize);
    caps = reinterpret_cast<LINEDEVCAPS*>(buffer.data());
    caps->dwTotalSize = DWORD(buffer.size());
    ASSERT_EQ(lineGetDevCaps(opened.app, 0, 0x20000, 0, caps), 0);
    ASSERT_EQ(caps->dwLineNameSize, 28u);
    EXPECT_EQ(
        std::u16string(reinterpret_cast<const char16_t*>(buffer.data() + caps->dwLineNameOffset)),
        u"Cellular Line");
    // A total size of 100 is below the fixed structure, which is refused no matter what room the
    // name needs.
    caps->dwTotalSize = 100;
    EXPECT_EQ(lineGetDevCaps(opened.app, 0, 0x20000, 0, caps), LINEERR_STRUCTURETOOSMALL);
    // opened.devices is one past the last valid id, so it is a bad device id.
    EXPECT_EQ(lineGetDevCaps(opened.app, opened.devices, 0x20000, 0, caps), LINEERR_BADDEVICEID);
    lineShutdown(opened.app);
}

TEST_F(PhoneTest, TheSmsServiceChecksItsHandlesAndArguments) {
    SMS_HANDLE sms = 0;
    // An unknown protocol name is refused, and so is a null handle pointer.
    EXPECT_EQ(SmsOpen(u"Some Other Protocol", SMS_MODE_SEND, &sms, nullptr), SMS_E_INVALIDPROTOCOL);
    EXPECT_EQ(SmsOpen(u"Microsoft Text SMS Protocol", SMS_MODE_SEND, nullptr, nullptr),
              E_INVALIDARG);
    ASSERT_EQ(SmsOpen(u"Microsoft Text SMS Protocol", SMS_MODE_SEND, &sms, nullptr), S_OK);
    SMS_ADDRESS to{SMSAT_INTERNATIONAL, {}};
    // "+491715551234" is 13 characters plus a terminator, 14 UTF-16 units, which is 28 bytes.
    std::memcpy(to.ptsAddress, u"+491715551234", 28);
    const char16_t text[] = u"Hello";
    TEXT_PROVIDER_SPECIFIC_DATA provider{};
    auto send = [&](SMS_HANDLE handle, const SMS_ADDRESS* address, DWORD providerSize,
                    SMS_MESSAGE_ID* id) {
        return SmsSendMessage(
            handle, nullptr, address, nullptr, reinterpret_cast<const BYTE*>(text), sizeof text,
            reinterpret_cast<const BYTE*>(&provider), providerSize, SMSDE_OPTIMAL, 0, id);
    };
    SMS_MESSAGE_ID first = 0, second = 0;
    // A provider-data size of 12 is accepted, and each accepted send gets the next message id.
    EXPECT_EQ(send(sms, &to, 12, &first), S_OK);
    EXPECT_EQ(send(sms, &to, 12, &second), S_OK);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(send(sms, nullptr, 12, &first), E_INVALIDARG);
    // Provider data of 8 bytes is refused as invalid data, not as an invalid argument.
    EXPECT_EQ(send(sms, &to, 8, &first), SMS_E_INVALIDDATA);
    SMS_ADDRESS empty{SMSAT_INTERNATIONAL, {}};
    EXPECT_EQ(send(sms, &empty, 12, &first), E_INVALIDARG);
    // A handle value that was never returned by SmsOpen is refused.
    EXPECT_EQ(send(sms + 1, &to, 12, &first), SMS_E_INVALIDHANDLE);
    EXPECT_EQ(SmsClose(sms), S_OK);
    // Once closed, the handle cannot send, and closing it again fails too.
    EXPECT_EQ(send(sms, &to, 12, &first), SMS_E_INVALIDHANDLE);
    EXPECT_EQ(SmsClose(sms), SMS_E_INVALIDHANDLE);
    // Only the two accepted sends reach the outbox; every refused send left it unchanged.
    ASSERT_EQ(Outbox().size(), 2u);
    EXPECT_EQ(Outbox()[1].text, u"Hello");
}

// Devices whose line devices are named otherwise.
struct LinesCase {
    // The device's line device names, separated by commas, in device-id order.
    const char* lines;
    const char* logged;  // the line.forward text, or null when nothing is forwarded
};

// Uses TEST, not the fixture, because each case needs its own device with different line names.
TEST(PhoneLines, ForwardingUsesTheLastLineNamedCellularLine) {
    const LinesCase cases[] = {
        {"Cellular Line,Cellular Line", "on line 1 \"Cellular Line\""},
        {"Cellular Line,Data Line", "on line 0 \"Cellular Line\""},
        {"Data Line,Cellular Line,Fax Line", "on line 1 \"Cellular Line\""},
        {"Data Line,cellular line", nullptr},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.lines);
        hw::DeviceConfig config;
        config.phoneLines = c.lines;
        TestDevice device(config);
        device.StartHost();
        // No window is given, yet ForwardCalls still runs against the case's device.
        SetForwardingWindow(nullptr, nullptr);
        ForwardCalls(u"0171 99999");
        if (c.logged) {
            EXPECT_TRUE(device.WaitForLog("line.forward", c.logged));
        } else {
            EXPECT_EQ(FindLog(device.Log(), "line.forward", ""), -1);
            EXPECT_EQ(CallState().forwardTo, u"");
        }
    }
}

}  // namespace

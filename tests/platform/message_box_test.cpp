// MessageBoxW on the device: which key or tap gives which answer, the owner's
// timers running while the box waits, and the picture of a box.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dialog_runner.h"
#include "gdi/golden_check.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// Incremented by Owner while MessageBoxW runs its own loop on the test thread, and read after
// MessageBoxW returns.
std::atomic<int> g_ownerTicks{0};

LRESULT Owner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) ++g_ownerTicks;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Polls for up to 300 rounds of 10 ms for a window of class "Dialog" with this caption. It returns
// true only once that window is also the foreground window, the point from which keys reach it.
bool WaitForBox(LPCWSTR caption) {
    for (int i = 0; i < 300; ++i) {
        HWND box = FindWindowW(u"Dialog", caption);
        if (box && GetForegroundWindow() == box) return true;
        Sleep(10);
    }
    return false;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        WNDCLASSW wc{};
        wc.lpfnWndProc = Owner;
        wc.lpszClassName = u"BoxOwner";
        UnregisterClassW(u"BoxOwner", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        owner = CreateWindowExW(0, u"BoxOwner", u"Owner", WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_TRUE(owner);
        SetForegroundWindow(owner);
    }
    void TearDown() override { DestroyWindow(owner); }

    // Shows a box and, from another thread once it is up, runs `input` (emuctl
    // arguments); returns the box's answer.
    int Answer(UINT type, std::vector<std::string> input, std::string* screenshot = nullptr) {
        // The thread waits for the box and, when a screenshot is asked for, takes it 300 ms later
        // so the box has finished drawing. It then gives the one emuctl command. If the box never
        // appears, the thread returns without giving any input.
        std::thread user([&] {
            if (!WaitForBox(u"Question")) return;
            std::string out;
            if (screenshot) {
                Sleep(300);
                device.Emuctl({"screenshot", *screenshot}, &out);
            }
            device.Emuctl(input, &out);
        });
        // MessageBoxW runs a modal loop on this thread until an answer is chosen, and returns that
        // answer.
        int answer = MessageBoxW(owner, u"Replace the schedule file that is already there?",
                                 u"Question", type);
        user.join();
        return answer;
    }

    TestDevice device;
    HWND owner = nullptr;
};

struct AnswerCase {
    UINT type;
    std::vector<std::string> input;
    int expected;
};

TEST_F(MessageBoxTest, KeysAndTapsChooseTheAnswers) {
    // The action key chooses the default button, so MB_DEFBUTTON2 turns it into IDNO. Back gives
    // IDCANCEL where there is a Cancel button and IDOK on an OK-only box. On the 240x320 screen, a
    // tap at x 200 on the bottom row chooses the second button and one at x 20 the first.
    const AnswerCase cases[] = {
        {MB_YESNO, {"key", "soft1"}, IDYES},
        {MB_YESNO, {"key", "soft2"}, IDNO},
        {MB_YESNO, {"key", "action"}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {"key", "action"}, IDNO},
        {MB_OKCANCEL, {"key", "back"}, IDCANCEL},
        {MB_OK | MB_ICONEXCLAMATION, {"key", "back"}, IDOK},
        {MB_YESNO, {"tap", "200", "310"}, IDNO},
        {MB_OKCANCEL, {"tap", "20", "310"}, IDOK},
    };
    for (const AnswerCase& c : cases) {
        // The failure message names the input and the box's type as a number.
        std::string what = c.input[0] + " " + c.input[1] + " on type " + std::to_string(c.type);
        EXPECT_EQ(Answer(c.type, c.input), c.expected) << what;
        EXPECT_EQ(GetForegroundWindow(), owner) << "the owner is in front again after " << what;
        EXPECT_FALSE(FindWindowW(u"Dialog", u"Question")) << "the box is gone after " << what;
    }
}

TEST_F(MessageBoxTest, BackDoesNotAnswerAYesNoBoxAndTheOwnersTimerKeepsRunning) {
    g_ownerTicks = 0;
    SetTimer(owner, 1, 50, nullptr);
    std::thread user([&] {
        if (!WaitForBox(u"Question")) return;
        std::string out;
        // Back does not answer a yes/no box, so the box stays up. 400 ms later, soft2 answers
        // IDNO. With a 50 ms timer, at least 4 ticks must arrive during that wait.
        device.Emuctl({"key", "back"}, &out);
        Sleep(400);
        device.Emuctl({"key", "soft2"}, &out);
    });
    int answer = MessageBoxW(owner, u"Really?", u"Question", MB_YESNO | MB_ICONQUESTION);
    user.join();
    KillTimer(owner, 1);
    EXPECT_EQ(answer, IDNO);
    EXPECT_GE(g_ownerTicks.load(), 4) << "the owner's timer stops while the box waits";
}

TEST_F(MessageBoxTest, TheReleaseOfTheKeyThatOpenedTheBoxDoesNotAnswerIt) {
    std::string out;
    // The key is pressed before the box exists and released once it is up. The release must not
    // count as a press of soft1, which would answer IDYES, so soft2's IDNO must be the answer.
    ASSERT_EQ(device.Emuctl({"key", "soft1", "--down"}, &out), 0) << out;
    std::thread user([&] {
        if (!WaitForBox(u"Question")) return;
        std::string text;
        device.Emuctl({"key", "soft1", "--up"}, &text);
        Sleep(200);
        device.Emuctl({"key", "soft2"}, &text);
    });
    EXPECT_EQ(MessageBoxW(owner, u"Sure?", u"Question", MB_YESNO), IDNO);
    user.join();
}

TEST_F(MessageBoxTest, LooksLikeTheGoldenPicture) {
    std::filesystem::path file = device.Dir() / "box.png";
    std::string path = file.string();
    ASSERT_EQ(Answer(MB_YESNO | MB_ICONQUESTION, {"key", "soft1"}, &path), IDYES);
    std::string error;
    // The top 26 rows, where the clock is drawn, are cut off before the comparison with the golden
    // picture.
    auto body = hw::test::BelowStatusBar(file, 26, error);  // the clock changes
    ASSERT_TRUE(body) << error;
    EXPECT_TRUE(platform::gdi::testing::MatchesGolden(*body, "message_box_240x320"));
}

}  // namespace

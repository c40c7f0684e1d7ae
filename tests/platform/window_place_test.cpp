// Moving windows, their rectangles, enabling them and reaching controls by id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_recorder.h"
#include "message_sequence.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::MatchesSequence;
using hw::test::TestDevice;

// The window procedure is a plain function, so it reaches the fixture's recorder through this
// global; it is null outside a test.
hw::test::MessageRecorder* g_recorder = nullptr;

// Records, then leaves all handling to the default procedure.
LRESULT Recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_recorder) g_recorder->Record(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class WindowPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        WNDCLASSW wc{};
        wc.lpfnWndProc = Recorder;
        wc.lpszClassName = u"Placed";
        // RegisterClassW fails for a name already registered, so the class is dropped first in
        // case an earlier test left it.
        UnregisterClassW(u"Placed", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        top = CreateWindowExW(0, u"Placed", u"Top", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                              nullptr, nullptr);
        // Ids 101 and 102 give y = 20 and y = 30; each child is labelled "id N" for the expected
        // sequences.
        for (int id : {101, 102})
            recorder.Label(
                CreateWindowExW(0, u"Placed", u"", WS_CHILD | WS_VISIBLE, 10, 10 * id - 990, 50, 20,
                                top, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                                nullptr),
                "id " + std::to_string(id));
        // The top window is put in front so that the device tap later lands on it.
        SetForegroundWindow(top);
        // Only these four messages are kept, and the recorder is hooked up after creation, so
        // creation messages are never recorded.
        recorder.Only({WM_MOVE, WM_SIZE, WM_ENABLE, WM_LBUTTONDOWN});
        g_recorder = &recorder;
    }
    void TearDown() override {
        g_recorder = nullptr;
        DestroyWindow(top);
    }
    // Fifty rounds of draining and a 5 ms sleep give input from the device about a quarter second
    // to arrive and be dispatched.
    void Pump() {
        MSG msg;
        for (int i = 0; i < 50; ++i) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            Sleep(5);
        }
    }

    TestDevice device;
    HWND top = nullptr;
    hw::test::MessageRecorder recorder;
};

TEST_F(WindowPlaceTest, MovedChildTellsItsNewPlaceAndTakesTapsThere) {
    HWND child = GetDlgItem(top, 102);
    ASSERT_TRUE(child);
    // Child coordinates are relative to the parent; the parent sits at 0,0, so the screen
    // rectangle equals them: 30,200 to 130,240.
    ASSERT_TRUE(MoveWindow(child, 30, 200, 100, 40, TRUE));
    EXPECT_TRUE(MatchesSequence(recorder.Messages(), {{WM_MOVE, "id 102", {}, MAKELONG(30, 200)},
                                                      {WM_SIZE, "id 102", {}, MAKELONG(100, 40)}}));
    RECT r;
    ASSERT_TRUE(GetWindowRect(child, &r));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{30, 200, 130, 240}));
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{0, 0, 100, 40}));
    // Screen 35,210 less the child's origin 30,200 gives 5,10.
    POINT p{35, 210};
    ASSERT_TRUE(ScreenToClient(child, &p));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 10);

    recorder.Clear();
    std::string out;
    // A screen tap at 40,220 falls in the moved child at client 10,20.
    ASSERT_EQ(device.Emuctl({"tap", "40", "220"}, &out), 0) << out;
    Pump();
    EXPECT_TRUE(
        MatchesSequence(recorder.Messages(), {{WM_LBUTTONDOWN, "id 102", {}, MAKELONG(10, 20)}}));
    EXPECT_FALSE(MoveWindow(nullptr, 0, 0, 1, 1, FALSE));
}

TEST_F(WindowPlaceTest, EnablingAndDisablingIsSeenByTheWindowAndReported) {
    HWND child = GetDlgItem(top, 101);
    ASSERT_TRUE(IsWindowEnabled(child));
    // EnableWindow answers whether the window was disabled before the call.
    EXPECT_FALSE(EnableWindow(child, FALSE)) << "it was enabled";
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, FALSE)) << "it was disabled";
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_TRUE(IsWindowEnabled(child));
    // Two WM_ENABLE only: disabling an already disabled window sends nothing.
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {{WM_ENABLE, "id 101", FALSE}, {WM_ENABLE, "id 101", TRUE}}));
}

TEST_F(WindowPlaceTest, ControlsAreFoundByIdAndTheirTextAsNumbers) {
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(top, 101)), 101);
    // Cleared first so the error read afterwards is GetDlgItem's own.
    SetLastError(0);
    EXPECT_EQ(GetDlgItem(top, 999), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CONTROL_ID_NOT_FOUND));

    struct Case {
        const char16_t* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // " 17 " shows surrounding spaces are accepted; "-7" is refused unless signed; 4294967295 is
    // the largest unsigned value and one more is refused; 2147483648 exceeds the signed maximum.
    const Case cases[] = {
        {u"42", FALSE, TRUE, 42},
        {u" 17 ", FALSE, TRUE, 17},
        {u"-7", TRUE, TRUE, UINT(-7)},
        {u"-7", FALSE, FALSE, 0},
        {u"12a", FALSE, FALSE, 0},
        {u"", FALSE, FALSE, 0},
        {u"4294967295", FALSE, TRUE, 4294967295u},
        {u"4294967296", FALSE, FALSE, 0},
        {u"2147483648", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetDlgItemTextW(top, 101, c.text));
        // Starts at 2, neither TRUE nor FALSE, so a call that never sets it fails the check.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(top, 101, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    // UINT(-15) read as signed is written as "-15"; the length returned, 3, leaves out the
    // terminator.
    ASSERT_TRUE(SetDlgItemInt(top, 102, UINT(-15), TRUE));
    WCHAR text[16];
    EXPECT_EQ(GetDlgItemTextW(top, 102, text, 16), 3u);
    EXPECT_EQ(std::u16string(text), u"-15");
}

TEST_F(WindowPlaceTest, WindowsKeepTheFontTheyAreGiven) {
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HWND child = GetDlgItem(top, 101);
    // No font has been given yet, so 0.
    EXPECT_EQ(SendMessageW(child, WM_GETFONT, 0, 0), 0);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), font);
}

}  // namespace

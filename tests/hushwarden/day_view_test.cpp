// The day view on a device: a window set up as the main window is (black
// class brush, double clicks, the main menu bar of the language file) hands
// its paint, key and stylus messages to the view. Keys and taps come through
// the device's input like a user's; the pictures are compared with golden
// screenshots of every page at five screen sizes.
#include "day_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "client/host_call.h"
#include "device_config.h"
#include "dialog_runner.h"
#include "messages.h"
#include "screen_golden.h"
#include "string_ids.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// The view's window: what the main window keeps for it, and the task numbers
// a double tap asked the editor to open.
struct ViewWindow {
    TaskTable tasks{};
    DayView view;
    DayViewContext context{};
    std::vector<int> editorOpened;
};
ViewWindow* g_window = nullptr;

LRESULT ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_window) {
        switch (msg) {
            case WM_PAINT:
                PaintDayView(hwnd, g_window->view, g_window->context);
                return 1;
            case WM_KEYDOWN:
                DayViewKey(hwnd, g_window->view, g_window->context, wParam);
                return 1;
            case WM_LBUTTONDOWN:
                DayViewStylusDown(g_window->view, lParam);
                return 1;
            case WM_LBUTTONUP:
                DayViewStylusUp(hwnd, g_window->view, g_window->context, lParam);
                return 1;
            case WM_LBUTTONDBLCLK:
                if (DayViewDoubleTap(hwnd, g_window->view, g_window->context, lParam))
                    g_window->editorOpened.push_back(
                        SelectedTask(hwnd, g_window->view, g_window->context));
                return 1;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void SetTask(TaskRecord& t, int kind, int startHour, int startMinute, int endHour, int endMinute,
             BYTE rule, BYTE weekdays = 0x7F) {
    t.kind = kind;
    t.endKind = 3;
    t.startTime = WORD(startHour << 8 | startMinute);
    t.endHour = WORD(endHour);
    t.endMinute = WORD(endMinute);
    t.flags = rule;
    t.weekdays = weekdays;
}

void SetDate(TaskRecord& t, int year, int month, int day) {
    t.year = WORD(year);
    t.month = BYTE(month);
    t.day = BYTE(day);
}

// A schedule with every kind the view draws: kind 3 as a blank row, both end
// profiles of kinds 4 and 5, every date rule with a once date ahead and one
// past, a disabled slot, texts, empty slots and a calendar appointment.
void FillSchedule(TaskTable& table) {
    ResetTaskTable(table);
    TaskRecord* s = table.slots;
    SetTask(s[0], 0, 23, 30, 0, 0, kRuleDaily);
    SetTask(s[1], 1, 22, 0, 7, 0, kRuleWeekly, 0x44);   // Monday and Friday
    SetTask(s[2], 2, 9, 0, 17, 30, kRuleWeekly, 0x7C);  // Monday to Friday
    s[2].text2 = CopyTaskText(u"5551234");
    SetTask(s[3], 3, 12, 0, 13, 0, kRuleDaily);
    SetTask(s[4], 4, 13, 0, 14, 0, kRuleMonthly);
    SetDate(s[4], 2026, 11, 15);
    SetTask(s[5], 5, 8, 0, 12, 0, kRuleYearly);
    s[5].endKind = 6;
    SetDate(s[5], 2025, 12, 24);
    SetTask(s[6], 4, 20, 0, 21, 15, kRuleOnce);
    s[6].endKind = 7;
    SetDate(s[6], 2027, 1, 10);
    SetTask(s[7], 8, 4, 0, 0, 0, kRuleOnce);  // long past
    SetDate(s[7], 2026, 1, 5);
    SetTask(s[8], 9, 8, 0, 20, 0, kRuleWeekly, 0x03);  // Saturday and Sunday
    SetTask(s[9], 10, 6, 45, 0, 0, kRuleDaily);
    s[9].text2 = CopyTaskText(u"Wake up");
    SetTask(s[10], 12, 18, 0, 19, 30, kRuleDaily);
    SetTask(s[11], 13, 9, 0, 18, 0, kRuleWeekly, 0x7C);
    SetTask(s[12], 11, 7, 0, 0, 0, kRuleWeekly, 0x7C);
    s[12].text1 = CopyTaskText(u"*Work.set");
    SetTask(s[13], 14, 22, 0, 6, 30, kRuleDaily);
    SetTask(s[14], 1, 1, 0, 5, 0, kRuleDaily | kFlagDisabled);
    SetTask(s[16], 12, 7, 30, 8, 0, kRuleWeekly, 0x28);  // Tuesday and Thursday
    SetTask(s[23], 4, 10, 0, 11, 30, kRuleDaily);
    s[23].text1 = CopyTaskText(u"Team meeting #s#");
}

bool WaitUntil(const std::function<bool()>& done, double seconds = 5) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

struct Screen {
    int width, height;
};

std::string SizeName(Screen s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

class DayViewTest : public ::testing::Test {
protected:
    void Start(Screen screen, bool radios = true) {
        screen_ = screen;
        hw::DeviceConfig config;
        config.screenWidth = screen.width;
        config.screenHeight = screen.height;
        device_ = std::make_unique<TestDevice>(config);
        device_->StartHost();
        std::string out;
        // The once dates are ahead of or behind this day.
        ASSERT_EQ(device_->Emuctl({"time", "set", "2026-12-16 10:00:00"}, &out), 0) << out;
        device_->Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
        language_ = LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(language_, nullptr);
        FillSchedule(window_.tasks);
        window_.context = DayViewContext{
            &window_.tasks, screen.width >= 240, false, radios, radios, nullptr, language_};
        g_window = &window_;

        WNDCLASSW wc{};
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = ViewProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = u"DayViewTest";
        UnregisterClassW(u"DayViewTest", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        // Made as the main window is: default placement puts it in the work
        // area below the status bar, and its menu bar takes the bottom.
        hwnd_ =
            CreateWindowExW(0, u"DayViewTest", u" ", WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        SHMENUBARINFO bar{};
        bar.cbSize = sizeof bar;
        bar.hwndParent = hwnd_;
        bar.nToolBarId = IDMB_MAIN;
        bar.hInstRes = language_;
        ASSERT_TRUE(SHCreateMenuBar(&bar));
        menuBar_ = bar.hwndMB;
        ShowWindow(hwnd_, SW_SHOW);
        UpdateWindow(hwnd_);
        ASSERT_TRUE(SetForegroundWindow(hwnd_));
    }

    void TearDown() override {
        if (menuBar_) DestroyWindow(menuBar_);
        if (hwnd_) DestroyWindow(hwnd_);
        g_window = nullptr;
        ResetTaskTable(window_.tasks);
        if (language_) FreeLibrary(language_);
        device_.reset();
    }

    DayView& View() { return window_.view; }

    void Key(const char* name) {
        std::string out;
        ASSERT_EQ(device_->Emuctl({"key", name}, &out), 0) << out;
    }

    // Screen coordinates of a point of the view's client area.
    POINT OnScreen(int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd_, &p);
        return p;
    }

    // A stylus stroke on the client area, from (x1, y1) to (x2, y2).
    void Stroke(int x1, int y1, int x2, int y2) {
        POINT from = OnScreen(x1, y1), to = OnScreen(x2, y2);
        auto down = platform::CallHost(
            hw::proto::TapInput{std::int32_t(from.x), std::int32_t(from.y), true});
        ASSERT_TRUE(down && down->status == 0);
        auto up =
            platform::CallHost(hw::proto::TapInput{std::int32_t(to.x), std::int32_t(to.y), false});
        ASSERT_TRUE(up && up->status == 0);
    }
    void Tap(int x, int y) { Stroke(x, y, x, y); }

    // The middle of row `row` (from 1) of the view, in client coordinates:
    // rows lie below the two header lines.
    int RowMiddle(int row) const {
        int height = screen_.width >= 240 ? 20 : 19;
        return (row - 1) * height + 22 + height / 2;
    }

    // Takes the input sent so far until the view shows `page` with
    // `selection` (or 2 s have passed), then a moment longer, so that an
    // effect that should not be there has its chance to show.
    void ExpectState(int page, int selection, const std::string& what) {
        WaitUntil([&] { return View().page == page && View().selection == selection; }, 2);
        Pump(0.1);
        EXPECT_EQ(View().page, page) << what;
        EXPECT_EQ(View().selection, selection) << what;
    }
    static void Pump(double seconds) {
        WaitUntil([] { return false; }, seconds);
    }

    // The colour of a client pixel as the screen shows it.
    COLORREF Pixel(int x, int y) {
        HDC dc = GetDC(hwnd_);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd_, dc);
        return c;
    }

    // The screen below the status bar matches golden `name`.
    ::testing::AssertionResult LooksLike(const std::string& name) {
        return hw::test::ScreenSettlesTo(*device_, name,
                                         hw::BarHeight(screen_.width, screen_.height), 3);
    }

    Screen screen_{};
    std::unique_ptr<TestDevice> device_;
    HMODULE language_ = nullptr;
    ViewWindow window_;
    HWND hwnd_ = nullptr;
    HWND menuBar_ = nullptr;
};

// The keys: up and down wrap round the selectable rows, left and right turn
// the pages and stop at either end.
TEST_F(DayViewTest, KeysMoveTheSelectionAndTurnThePages) {
    Start({176, 220});
    struct Step {
        const char* key;
        int page, selection;
    };
    const Step steps[] = {
        {"up", 0, 8},                                       // from none: the last row of the page
        {"down", 0, 1},                                     // and round again
        {"down", 0, 2},  {"left", 0, 2},                    // no page before the first
        {"right", 1, 2}, {"right", 2, 2}, {"right", 2, 2},  // none after the last
        {"up", 2, 1},    {"up", 2, 7},                      // the calendar row (8) is skipped
        {"down", 2, 1},  {"up", 2, 7},    {"left", 1, 7},
        {"down", 1, 8},  {"right", 2, 7},  // row 8 of the last page is the calendar: clamped when
                                           // painted
    };
    int n = 0;
    for (const Step& s : steps) {
        Key(s.key);
        ExpectState(s.page, s.selection, "step " + std::to_string(n++) + ": " + s.key);
    }
}

TEST_F(DayViewTest, AllOnOnePageLeftAndRightDoNothing) {
    Start({480, 800});
    Key("right");
    ExpectState(0, 0, "right");
    Key("left");
    ExpectState(0, 0, "left");
    Key("up");
    ExpectState(0, 23, "up: 24 rows, the last one the calendar's");
    Key("down");
    ExpectState(0, 1, "down");
}

// Moving the selection inverts the old row back and the new one: the right
// edge of a selected row turns from black to white.
TEST_F(DayViewTest, TheSelectionIsShownByInversion) {
    Start({240, 320});
    const int x = 236;  // past the weekday marks
    COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    EXPECT_EQ(Pixel(x, RowMiddle(1)), black);
    Key("down");
    ExpectState(0, 1, "down");
    EXPECT_EQ(Pixel(x, RowMiddle(1)), white);
    Key("down");
    ExpectState(0, 2, "down");
    EXPECT_EQ(Pixel(x, RowMiddle(1)), black);
    EXPECT_EQ(Pixel(x, RowMiddle(2)), white);
    EXPECT_EQ(Pixel(x, RowMiddle(3)), black);
    // A repaint keeps the one highlight.
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    EXPECT_EQ(Pixel(x, RowMiddle(1)), black);
    EXPECT_EQ(Pixel(x, RowMiddle(2)), white);
}

// Horizontal strokes turn pages, short ones do nothing; a tap selects a row
// but never the calendar's.
TEST_F(DayViewTest, StrokesTurnPagesAndTapsSelectRows) {
    Start({176, 220});
    struct Case {
        int dx, dy;
        int page;
    };
    const Case strokes[] = {
        {-11, 0, 1},               // 11 pixels to the left: the next page
        {-5, 0, 1},                // 5 pixels: nothing
        {11, 0, 0},                // to the right: back
        {-30, 9, 1},               // still horizontal enough
        {-30, 0, 2}, {-30, 0, 2},  // no page after the last
        {20, 12, 2},               // too steep
        {40, -3, 1}, {11, 0, 0},
    };
    // Each stroke starts elsewhere, so that no two presses make a double click.
    int x = 50;
    for (const Case& c : strokes) {
        Stroke(x, 100, x + c.dx, 100 + c.dy);
        ExpectState(c.page, 0, std::to_string(c.dx) + "," + std::to_string(c.dy));
        x += 12;
    }
    Tap(80, RowMiddle(3));
    ExpectState(0, 3, "tap on row 3");
    // The third page: its last row is the calendar's.
    Stroke(80, 100, 60, 100);
    Stroke(120, 100, 100, 100);
    ExpectState(2, 3, "two strokes to the left");
    Tap(80, RowMiddle(8));
    ExpectState(2, 3, "the calendar row cannot be selected");
    Tap(80, RowMiddle(7));
    ExpectState(2, 7, "tap on row 7");
    Tap(80, 10);
    ExpectState(2, 7, "a tap on the header");
}

// A double tap on a task's row asks for the editor on the selected task,
// numbered from 1 across the pages; on the calendar row it does not.
TEST_F(DayViewTest, ADoubleTapOpensTheEditorOnTheSelectedTask) {
    Start({240, 320});
    Tap(100, RowMiddle(4));
    Tap(100, RowMiddle(4));
    ExpectState(0, 4, "double tap on row 4");
    EXPECT_EQ(window_.editorOpened, std::vector<int>{4});
    Key("right");
    ExpectState(1, 4, "right");
    Tap(100, RowMiddle(2));
    Tap(100, RowMiddle(2));
    ExpectState(1, 2, "double tap on row 2 of the second page");
    EXPECT_EQ(window_.editorOpened, (std::vector<int>{4, 14}));
    Tap(100, RowMiddle(12));
    Tap(100, RowMiddle(12));
    ExpectState(1, 2, "double tap on the calendar row");
    EXPECT_EQ(window_.editorOpened, (std::vector<int>{4, 14}));
}

// A paint of a page the layout no longer has, after the screen turned from
// landscape, shows the last page.
TEST_F(DayViewTest, APageLeftFromTheTurnedScreenShowsAsTheLast) {
    Start({240, 320});
    View().page = 2;
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    EXPECT_EQ(View().page, 1);
    EXPECT_EQ(SelectedTask(hwnd_, View(), window_.context), 12);
}

struct GoldenCase {
    Screen screen;
    int pages;
};

void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << SizeName(c.screen) << ", " << c.pages << " pages";
}

class DayViewGolden : public DayViewTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(DayViewGolden, EveryPage) {
    GoldenCase c = GetParam();
    Start(c.screen);
    Key("down");
    Key("down");
    ExpectState(0, 2, "two rows down");
    for (int page = 0; page < c.pages; ++page) {
        if (page > 0) {
            Key("right");
            ExpectState(page, 2, "right");
        }
        EXPECT_TRUE(LooksLike("dayview_" + SizeName(c.screen) + "_p" + std::to_string(page)));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DayViewGolden,
                         ::testing::Values(GoldenCase{{176, 220}, 3}, GoldenCase{{240, 320}, 2},
                                           GoldenCase{{320, 240}, 3}, GoldenCase{{480, 640}, 2},
                                           GoldenCase{{480, 800}, 1}, GoldenCase{{640, 480}, 2},
                                           GoldenCase{{800, 480}, 2}),
                         [](const auto& info) { return SizeName(info.param.screen); });

class DayViewRowsSeen : public DayViewTest, public ::testing::WithParamInterface<GoldenCase> {};

// No row can be selected unseen: on every page the last row that can be
// selected (up from no selection) lies whole between the status bar and the
// soft-key bar, and its highlight shows on the screen.
TEST_P(DayViewRowsSeen, TheLastRowOfEveryPageIsOnTheScreen) {
    GoldenCase c = GetParam();
    Start(c.screen);
    RECT bar{};
    ASSERT_TRUE(GetWindowRect(menuBar_, &bar));
    const int rowHeight = c.screen.width >= 240 ? 20 : 19;
    for (int page = 0; page < c.pages; ++page) {
        if (page > 0) {
            Key("right");
            ASSERT_TRUE(WaitUntil([&] { return View().page == page; }, 2)) << "page " << page;
        }
        // From no selection, with the page drawn afresh without a highlight.
        View().selection = 0;
        InvalidateRect(hwnd_, nullptr, TRUE);
        UpdateWindow(hwnd_);
        Key("up");
        ASSERT_TRUE(WaitUntil([&] { return View().selection != 0; }, 2)) << "page " << page;
        int row = View().selection;
        SCOPED_TRACE("page " + std::to_string(page) + ", row " + std::to_string(row));
        // The row and its separator line end above the soft keys.
        POINT bottom = OnScreen(0, row * rowHeight + 22);
        EXPECT_LT(bottom.y, bar.top);
        // Its right edge, past the date, is inverted from black to white.
        POINT middle = OnScreen(c.screen.width - 3, RowMiddle(row));
        std::filesystem::path shot = device_->Dir() / "rows.png";
        bool white = WaitUntil(
            [&] {
                std::string out, error;
                if (device_->Emuctl({"screenshot", shot.string()}, &out) != 0) return false;
                auto screen = platform::gdi::ReadPng(shot, error);
                return screen && middle.y < screen->Height() &&
                       screen->At(middle.x, middle.y) == 0xFFFFFF;
            },
            3);
        EXPECT_TRUE(white) << "row " << row << " at y " << middle.y << " is not seen";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DayViewRowsSeen,
                         ::testing::Values(GoldenCase{{176, 220}, 3}, GoldenCase{{240, 320}, 2},
                                           GoldenCase{{480, 480}, 2}, GoldenCase{{640, 480}, 2},
                                           GoldenCase{{800, 480}, 2}),
                         [](const auto& info) { return SizeName(info.param.screen); });

// The menu's popup stands over the rows; when it closes, the rows it covered
// are painted again and the view is whole, pictures and highlight included.
TEST_F(DayViewTest, TheViewIsWholeAgainAfterTheMenuCloses) {
    Start({240, 320});
    Key("down");
    Key("down");
    ExpectState(0, 2, "two rows down");
    ASSERT_TRUE(LooksLike("dayview_240x320_p0"));
    std::thread user([&] {
        std::string out;
        device_->Emuctl({"key", "soft2"}, &out);
        for (int i = 0; i < 100 && !FindWindowW(u"menu_popup", nullptr); ++i) Sleep(10);
        device_->Emuctl({"key", "back"}, &out);
    });
    bool opened = false;
    WaitUntil(
        [&] {
            return (opened = opened || FindWindowW(u"menu_popup", nullptr)) &&
                   !FindWindowW(u"menu_popup", nullptr);
        },
        5);
    user.join();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(LooksLike("dayview_240x320_p0"));
}

// Without Bluetooth and Wi-Fi their tasks show the handset and no end.
TEST_F(DayViewTest, WithoutTheRadios) {
    Start({240, 320}, false);
    EXPECT_TRUE(LooksLike("dayview_240x320_without_radios"));
}

}  // namespace

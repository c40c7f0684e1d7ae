// The program's texts and soft-key bars in the built English language file:
// every string the program loads by number is there and short enough for its
// place, and the main window's and the countdown's bars deliver the commands
// the program handles.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "device_config.h"
#include "message_recorder.h"
#include "string_ids.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

hw::test::MessageRecorder* g_commands = nullptr;

LRESULT Owner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_commands) g_commands->Record(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class EnglishTexts : public ::testing::Test {
protected:
    void SetUp() override {
        device_.StartHost();
        device_.Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
        language_ = LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(language_, nullptr) << GetLastError();
        commands_.Only({WM_COMMAND});
        g_commands = &commands_;
    }
    void TearDown() override {
        g_commands = nullptr;
        if (bar_) DestroyWindow(bar_);
        if (owner_) DestroyWindow(owner_);
        if (language_) FreeLibrary(language_);
    }

    // A window in front with soft-key bar `id` of the language file.
    void ShowBar(UINT id) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Owner;
        wc.lpszClassName = u"BarOwner";
        UnregisterClassW(u"BarOwner", nullptr);
        ASSERT_NE(RegisterClassW(&wc), 0);
        owner_ = CreateWindowExW(0, u"BarOwner", u" ", WS_VISIBLE, 0, 26, 240, 268, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        SHMENUBARINFO info{};
        info.cbSize = sizeof info;
        info.hwndParent = owner_;
        info.nToolBarId = id;
        info.hInstRes = language_;
        ASSERT_TRUE(SHCreateMenuBar(&info));
        bar_ = info.hwndMB;
        ASSERT_TRUE(SetForegroundWindow(owner_));
    }

    // Presses the keys from another thread (an open popup runs its own loop
    // on this one) and takes messages until a command came, or 3 s passed.
    WPARAM CommandAfter(std::initializer_list<const char*> keys) {
        commands_.Clear();
        std::vector<const char*> pressed(keys);
        std::thread user([&] {
            for (const char* key : pressed) {
                std::string out;
                device_.Emuctl({"key", key}, &out);
                Sleep(30);
            }
        });
        for (int i = 0; i < 300 && commands_.Size() == 0; ++i) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(10);
        }
        user.join();
        auto commands = commands_.Messages();
        return commands.empty() ? 0 : commands.front().wParam;
    }

    TestDevice device_;
    HMODULE language_ = nullptr;
    HWND owner_ = nullptr, bar_ = nullptr;
    hw::test::MessageRecorder commands_;
};

TEST_F(EnglishTexts, EveryStringTheProgramLoadsIsThere) {
    struct Case {
        UINT id;
        int longest;  // the characters its place has room for
    };
    const Case cases[] = {
        {IDS_COLUMN_START, 9},       {IDS_COLUMN_END, 9},          {IDS_COLUMN_DATE, 9},
        {IDS_KIND_POWER_OFF, 259},   {IDS_KIND_FLIGHT_MODE, 259},  {IDS_KIND_FORWARDING, 259},
        {IDS_KIND_RESET, 259},       {IDS_KIND_ANNOUNCEMENT, 259}, {IDS_ALARM_TEXT, 14},
        {IDS_KIND_OPEN_FILE, 259},   {IDS_KIND_BLUETOOTH, 259},    {IDS_KIND_WIFI, 259},
        {IDS_KIND_SCREENING, 259},   {IDS_COUNTDOWN_TITLE, 259},   {IDS_MAIN_TITLE, 259},
        {IDS_NO_LAUNCHER_PATH, 259}, {IDS_REPLACE_SCHEDULE, 259},  {IDS_KIND_SILENT, 259},
        {IDS_KIND_VIBRATE, 259},     {IDS_KIND_LOUD, 259},         {IDS_KIND_AUTOMATIC, 259},
    };
    for (const Case& c : cases) {
        LPCWSTR text = nullptr;
        int length = LoadStringW(language_, c.id, reinterpret_cast<LPWSTR>(&text), 0);
        EXPECT_GT(length, 0) << c.id;
        EXPECT_LE(length, c.longest) << c.id;
    }
    // The countdown finds each kind's label at its offset from the kind.
    const struct {
        int kind;
        UINT id;
    } labels[] = {{0, 40017 + 0},   {2, 40017 + 2}, {8, 40012 + 8},
                  {14, 40012 + 14}, {4, 40126 + 4}, {7, 40126 + 7}};
    WCHAR text[64];
    for (const auto& l : labels) EXPECT_GT(LoadStringW(language_, l.id, text, 64), 0) << l.kind;
}

// The left soft key edits the selected task; the right one opens the menu
// with every command of the main window, from Edit task at the top round to
// Exit at the bottom.
TEST_F(EnglishTexts, TheMainBarDeliversTheMainWindowsCommands) {
    ShowBar(IDMB_MAIN);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(bar_, SHCMBM_GETSUBMENU, 0, 1051));
    ASSERT_NE(menu, nullptr) << "the popup answers for IDM_MENU";
    for (UINT command : {1053u, 1063u, 1075u, 1074u, 1062u, 1050u, 1052u})
        EXPECT_NE(EnableMenuItem(menu, command, MF_BYCOMMAND | MF_ENABLED), -1) << command;
    EXPECT_EQ(CommandAfter({"soft1"}), WPARAM(1053));
    EXPECT_EQ(CommandAfter({"soft2", "action"}), WPARAM(1053));
    EXPECT_EQ(CommandAfter({"soft2", "down", "action"}), WPARAM(1063));
    EXPECT_EQ(CommandAfter({"soft2", "up", "action"}), WPARAM(1052));
}

TEST_F(EnglishTexts, TheCountdownBarCancels) {
    ShowBar(IDMB_COUNTDOWN);
    EXPECT_EQ(CommandAfter({"soft1"}), WPARAM(1055));
}

}  // namespace

// Modal dialogs: what the dialog procedure receives, navigation between tab
// stops with the d-pad, the action key as IDOK unless the focused control
// wants every key, the owner disabled and its timers running meanwhile, and a
// full-screen dialog's place.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dialog_runner.h"
#include "message_recorder.h"
#include "message_sequence.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::MatchesSequence;
using hw::test::TestDevice;

// What the dialog procedure and its fields receive; each field is labelled by
// its control id.
hw::test::MessageRecorder g_seen;
std::atomic<int> g_ownerTicks{0};
bool g_fieldWantsAllKeys = false;
// The field records what the dialog asks it about, and keeps Enter only.
bool g_fieldAsksAboutEnter = false;

LRESULT Field(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETFOCUS:
            g_seen.Label(hwnd, "field " + std::to_string(GetDlgCtrlID(hwnd)));
            g_seen.Record(hwnd, msg, wParam, lParam);
            return 0;
        case WM_GETDLGCODE:
            if (g_fieldAsksAboutEnter) {
                // Recorded with the examined message and its key, 0 and 0 for none.
                auto* examined = reinterpret_cast<const MSG*>(lParam);
                g_seen.Label(hwnd, "field " + std::to_string(GetDlgCtrlID(hwnd)));
                g_seen.Record(hwnd, msg, examined ? examined->message : 0,
                              examined ? LPARAM(examined->wParam) : 0);
                return examined && examined->message == WM_KEYDOWN && examined->wParam == VK_RETURN
                           ? DLGC_WANTALLKEYS
                           : 0;
            }
            return g_fieldWantsAllKeys ? DLGC_WANTALLKEYS : 0;
        case WM_KEYDOWN:
            g_seen.Label(hwnd, "field " + std::to_string(GetDlgCtrlID(hwnd)));
            g_seen.Record(hwnd, msg, wParam, lParam);
            if (wParam == VK_DOWN && g_fieldWantsAllKeys) EndDialog(GetParent(hwnd), 5);
            if (wParam == VK_RETURN && g_fieldAsksAboutEnter && GetDlgCtrlID(hwnd) == 12)
                EndDialog(GetParent(hwnd), 6);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT Owner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) ++g_ownerTicks;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

INT_PTR Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            // The first control as its id: the handle is gone when the test compares.
            g_seen.Label(dialog, "dialog");
            g_seen.Record("dialog", msg, GetDlgCtrlID(reinterpret_cast<HWND>(wParam)), lParam);
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            if (!SHInitDialog(&info)) ADD_FAILURE() << "SHInitDialog failed";
            return TRUE;
        }
        case WM_COMMAND:
            g_seen.Record(dialog, msg, wParam, lParam);
            if (LOWORD(wParam) == IDOK) EndDialog(dialog, 77);
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 78);
            return TRUE;
    }
    return FALSE;
}

LPCDLGTEMPLATEW Template(WORD id) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
    return found ? static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, found)))
                 : nullptr;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        const std::pair<LPCWSTR, WNDPROC> classes[] = {{u"Field", Field}, {u"DialogOwner", Owner}};
        for (auto [name, proc] : classes) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = proc;
            wc.lpszClassName = name;
            UnregisterClassW(name, nullptr);
            ASSERT_NE(RegisterClassW(&wc), 0);
        }
        owner = CreateWindowExW(0, u"DialogOwner", u"Owner", WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                nullptr, nullptr, nullptr);
        SetForegroundWindow(owner);
        g_seen.Reset();
        g_fieldWantsAllKeys = false;
        g_fieldAsksAboutEnter = false;
    }
    void TearDown() override { DestroyWindow(owner); }

    // Runs dialog `id`; once it is in front, presses `keys` from another thread.
    INT_PTR Run(WORD id, std::vector<std::string> keys) {
        std::thread user([&] {
            for (int i = 0; i < 300; ++i) {
                HWND front = GetForegroundWindow();
                WCHAR name[16] = {};
                if (front && front != owner && GetClassNameW(front, name, 16) &&
                    std::u16string(name) == u"Dialog")
                    break;
                Sleep(10);
            }
            std::string out;
            for (const std::string& key : keys) device.Emuctl({"key", key}, &out);
            // A dialog the keys did not end is cancelled, so that a failing test
            // does not wait for ever.
            for (int i = 0; i < 300; ++i) {
                HWND dialog = FindWindowW(u"Dialog", nullptr);
                if (!dialog) return;
                if (i == 299) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                Sleep(10);
            }
        });
        INT_PTR result = DialogBoxIndirectParamW(nullptr, Template(id), owner, Procedure, 5);
        user.join();
        return result;
    }

    TestDevice device;
    HWND owner = nullptr;
};

TEST_F(DialogTest, TheDpadMovesBetweenEnabledTabStopsAndTheActionKeyIsOk) {
    EXPECT_EQ(Run(139, {"down", "down", "up", "action"}), 77);
    EXPECT_TRUE(MatchesSequence(g_seen.Messages(), {{WM_INITDIALOG, "dialog", 10, 5},
                                                    {WM_SETFOCUS, "field 10"},
                                                    {WM_SETFOCUS, "field 12"},
                                                    {WM_SETFOCUS, "field 10"},
                                                    {WM_SETFOCUS, "field 12"},
                                                    {WM_COMMAND, "dialog", IDOK}}));
    EXPECT_EQ(GetForegroundWindow(), owner);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
}

TEST_F(DialogTest, AControlThatWantsEveryKeyKeepsTheActionKey) {
    g_fieldWantsAllKeys = true;
    EXPECT_EQ(Run(139, {"action", "down"}), 5);
    EXPECT_TRUE(MatchesSequence(g_seen.Messages(), {{WM_INITDIALOG, "dialog", 10, 5},
                                                    {WM_SETFOCUS, "field 10"},
                                                    {WM_KEYDOWN, "field 10", VK_RETURN},
                                                    {WM_KEYDOWN, "field 10", VK_DOWN}}));
}

// The dialog asks the focused control about each key with the key's message
// itself, so a control can keep Enter and leave the arrows; giving the focus,
// the dialog asks without a message.
TEST_F(DialogTest, AControlIsAskedWithTheKeyMessageItExamines) {
    g_fieldAsksAboutEnter = true;
    EXPECT_EQ(Run(139, {"action", "down", "action"}), 6);
    EXPECT_TRUE(
        MatchesSequence(g_seen.Messages(), {{WM_INITDIALOG, "dialog", 10, 5},
                                            {WM_GETDLGCODE, "", 0, 0},
                                            {WM_SETFOCUS, "field 10"},
                                            {WM_GETDLGCODE, "field 10", WM_KEYDOWN, VK_RETURN},
                                            {WM_KEYDOWN, "field 10", VK_RETURN},
                                            {WM_GETDLGCODE, "field 10", WM_KEYDOWN, VK_DOWN},
                                            {WM_GETDLGCODE, "", 0, 0},
                                            {WM_SETFOCUS, "field 12"},
                                            {WM_GETDLGCODE, "field 12", WM_KEYDOWN, VK_RETURN},
                                            {WM_KEYDOWN, "field 12", VK_RETURN}}));
}

TEST_F(DialogTest, OwnerIsDisabledButItsTimersRunWhileTheDialogWaits) {
    g_ownerTicks = 0;
    SetTimer(owner, 1, 40, nullptr);
    bool disabledDuring = false;
    std::thread watch([&] {
        Sleep(150);
        disabledDuring = !IsWindowEnabled(owner);
    });
    std::thread user([&] {
        Sleep(500);
        std::string out;
        device.Emuctl({"key", "action"}, &out);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, Template(138), owner, Procedure, 0), 77);
    user.join();
    watch.join();
    KillTimer(owner, 1);
    EXPECT_TRUE(disabledDuring);
    EXPECT_GE(g_ownerTicks.load(), 5);
}

TEST_F(DialogTest, AFullScreenDialogFillsTheScreenBetweenTheBars) {
    HWND seenDialog = nullptr;
    RECT place{};
    std::thread user([&] {
        for (int i = 0; i < 300 && !seenDialog; ++i) {
            seenDialog = FindWindowW(u"Dialog", nullptr);
            Sleep(10);
        }
        Sleep(100);
        GetWindowRect(seenDialog, &place);
        std::string out;
        device.Emuctl({"key", "action"}, &out);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, Template(138), owner, Procedure, 0), 77);
    user.join();
    EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}),
              (std::vector<LONG>{0, 26, 240, 294}));
    EXPECT_FALSE(IsWindow(seenDialog));
}

// A full-screen dialog taller than the screen scrolls to show the control the
// d-pad reaches, and goes back to its top for the controls of the first screen.
TEST_F(DialogTest, AFullScreenDialogScrollsToTheFocusedControl) {
    struct Seen {
        RECT dialog{}, first{}, far{};
    };
    std::vector<Seen> seen;
    std::thread user([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 300 && !dialog; ++i) {
            dialog = FindWindowW(u"Dialog", nullptr);
            Sleep(10);
        }
        auto look = [&] {
            Seen now;
            GetWindowRect(dialog, &now.dialog);
            GetWindowRect(GetDlgItem(dialog, 10), &now.first);
            GetWindowRect(GetDlgItem(dialog, 12), &now.far);
            seen.push_back(now);
        };
        std::string out;
        Sleep(100);
        look();
        for (const char* key : {"down", "down"}) device.Emuctl({"key", key}, &out);
        Sleep(100);
        look();
        for (const char* key : {"up", "up"}) device.Emuctl({"key", key}, &out);
        Sleep(100);
        look();
        device.Emuctl({"key", "action"}, &out);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, Template(140), owner, Procedure, 0), 77);
    user.join();
    ASSERT_EQ(seen.size(), 3u);
    const Seen &start = seen[0], &down = seen[1], &back = seen[2];
    EXPECT_GT(start.far.top, start.dialog.bottom) << "the far field starts out of view";
    // At the far field the view has moved up just enough to show it whole.
    EXPECT_EQ(down.far.bottom, down.dialog.bottom);
    EXPECT_EQ(start.far.top - down.far.top, start.first.top - down.first.top);
    EXPECT_LT(down.first.bottom, down.dialog.top) << "the first field is above the view now";
    // Back at the fields of the first screen, the dialog shows its top as it
    // was made.
    EXPECT_TRUE(EqualRect(&back.first, &start.first));
    EXPECT_TRUE(EqualRect(&back.far, &start.far));
    EXPECT_TRUE(MatchesSequence(g_seen.Messages(), {{WM_INITDIALOG, "dialog", 10, 0},
                                                    {WM_SETFOCUS, "field 10"},
                                                    {WM_SETFOCUS, "field 11"},
                                                    {WM_SETFOCUS, "field 12"},
                                                    {WM_SETFOCUS, "field 11"},
                                                    {WM_SETFOCUS, "field 10"},
                                                    {WM_COMMAND, "dialog", IDOK}}));
}

TEST_F(DialogTest, ATemplateThatIsNoDialogResourceIsRefused) {
    static const BYTE junk[16] = {};
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(junk), owner,
                                      Procedure, 0),
              -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, owner, Procedure, 0), -1);
}

}  // namespace

namespace {

hw::test::MessageRecorder g_barCommands;

INT_PTR BarDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            SHInitDialog(&info);
            SHMENUBARINFO bar{};
            bar.cbSize = sizeof bar;
            bar.hwndParent = dialog;
            bar.nToolBarId = 301;
            SHCreateMenuBar(&bar);
            return TRUE;
        }
        case WM_COMMAND:
            g_barCommands.Record(dialog, msg, wParam, lParam);
            if (LOWORD(wParam) == 40002 || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

// The dialog stops above the soft-key bar: a tap there reaches the bar, which
// belongs to the same program, though the dialog is the foreground window.
TEST(FullScreenDialogTest, TapsOnTheSoftKeyBarBelowTheDialogReachTheBar) {
    TestDevice device;
    device.StartHost();
    g_barCommands.Reset();
    hw::test::RunDialog(BarDialog, [&](HWND) {
        std::string out;
        device.Emuctl({"tap", "30", "310"}, &out);   // the left soft key: Done
        device.Emuctl({"tap", "200", "310"}, &out);  // the right one: Cancel, which ends it
    });
    // Only the first two count: what comes after the dialog ended does not matter.
    std::vector<hw::test::RecordedMessage> commands = g_barCommands.Messages();
    ASSERT_GE(commands.size(), 2u);
    commands.resize(2);
    EXPECT_TRUE(hw::test::MatchesSequence(commands, {{.message = WM_COMMAND, .wParam = 40001},
                                                     {.message = WM_COMMAND, .wParam = 40002}}));
}

}  // namespace

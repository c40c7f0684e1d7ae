// Soft-key menu bars: which key or tap gives which command, the popup menu's
// keys, the program changing a popup through SHCMBM_GETSUBMENU, the failures
// of SHCreateMenuBar, the bar window itself, and the picture of an open menu.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gdi/golden_check.h"
#include "message_recorder.h"
#include "message_sequence.h"
#include "png_io.h"
#include "resources/container.h"
#include "resources/payloads.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::ExpectedMessage;
using hw::test::MatchesSequence;
using hw::test::TestDevice;

// WM_APP + 1 lies in the range a program keeps for its own messages, so it cannot be mistaken for
// a platform message. The user thread in Run posts it to end Run's loop.
constexpr UINT WM_TEST_DONE = WM_APP + 1;
// Timer id of Run's ten-second watchdog. Owner tells the watchdog's WM_TIMER apart by this id and
// records it, so a run that timed out shows the tick in its sequence and fails the comparison.
constexpr UINT_PTR kWatchdog = 99;

// What the main window ("owner"), its field ("field") and a dialog ("dialog") receive.
hw::test::MessageRecorder g_seen;
// The bar that SHCreateMenuBar gave last, or null. FromTheBar reads it to fill in the lParam of
// expected commands, and the tests send it messages directly.
HWND g_bar = nullptr;
// Set by Owner on WM_TEST_DONE or on the watchdog's tick, and tested by Run's loop before each
// GetMessageW. Run clears it before each run.
bool g_done = false;

// Records only WM_COMMAND and the watchdog's WM_TIMER, so a recorded sequence holds just what the
// cases expect. It also paints lines of text that the open menu covers in the pictures.
LRESULT Owner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            g_seen.Record(hwnd, msg, wParam, lParam);
            return 0;
        case WM_TEST_DONE:
            g_done = true;
            return 0;
        case WM_TIMER:
            if (wParam == kWatchdog) {
                g_seen.Record(hwnd, msg, wParam, lParam);
                g_done = true;
            }
            return 0;
        case WM_PAINT: {
            // Something for the menu to cover: lines of text on the window.
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT all;
            GetClientRect(hwnd, &all);
            FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
            SetBkMode(dc, TRANSPARENT);
            // The line pitch grows with the screen width, so the text fills the same share of
            // every picture size. At 240 pixels the pitch is 20, so lines start at y 10, 40, 70
            // and so on, because i * line * 3 / 2 is i * 30.
            int line = GetSystemMetrics(SM_CXSCREEN) / 12;
            const char16_t* texts[] = {u"Flight mode 23:00", u"Silent 07:30", u"Alarm 06:45",
                                       u"Announce every hour", u"Vibrate 12:00"};
            for (int i = 0; i < 5; ++i) {
                // Each rectangle runs to the client's bottom right corner, and DT_SINGLELINE keeps
                // each text on the rectangle's top line.
                RECT r{line / 2, line / 2 + i * line * 3 / 2, all.right, all.bottom};
                DrawTextW(dc, texts[i], -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
    }
    // Every message not handled above, WM_DESTROY included, goes to the default procedure.
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Records only key-downs. A key-down here shows that a key reached the focus window rather than
// being taken by the bar or its popup.
LRESULT Field(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) g_seen.Record(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Each test gets a fresh device and host, a main window with a focused field (MakeOwner) and a bar
// (MakeBar). Run then feeds input from a second thread while the test's thread pumps messages and
// the recorder collects them.
class MenuBarTest : public ::testing::Test {
protected:
    // Uses the default device configuration; MenuBarPicture overrides SetUp to pass its own screen
    // size to Start.
    void SetUp() override { Start(hw::DeviceConfig{}); }

    // The host is started before the classes are registered. g_seen and g_bar are globals that
    // would otherwise carry over from the previous test, so they are reset here.
    void Start(const hw::DeviceConfig& config) {
        device = std::make_unique<TestDevice>(config);
        device->StartHost();
        const std::pair<LPCWSTR, WNDPROC> classes[] = {{u"BarOwner", Owner}, {u"BarField", Field}};
        for (auto [name, proc] : classes) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = proc;
            wc.lpszClassName = name;
            // Unregistering first lets RegisterClassW succeed again in later tests of the same
            // process, where the class name is already known.
            UnregisterClassW(name, nullptr);
            ASSERT_NE(RegisterClassW(&wc), 0);
        }
        g_seen.Reset();
        g_bar = nullptr;
    }

    // Destroying the owner also destroys its bar, as
    // TheBarIsAWindowAtTheBottomThatGoesWithItsOwner checks. Tests that destroy the owner
    // themselves set it to null so it is not destroyed twice.
    void TearDown() override {
        if (owner) DestroyWindow(owner);
    }

    // The program's main window: the whole screen, with a focused field inside.
    void MakeOwner(int x, int y, int width, int height) {
        // The owner has no parent and is visible at once, so it can be made the foreground window
        // before its field takes the focus.
        owner = CreateWindowExW(0, u"BarOwner", u"Menus", WS_VISIBLE, x, y, width, height, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_TRUE(owner);
        field =
            CreateWindowExW(0, u"BarField", u"", WS_CHILD | WS_VISIBLE, 4, 4, 40, 10, owner,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)), nullptr, nullptr);
        ASSERT_TRUE(field);
        // Labels let expected messages name windows as "owner" and "field" instead of by handle,
        // which changes from run to run.
        g_seen.Label(owner, "owner");
        g_seen.Label(field, "field");
        // The owner is made foreground before the field takes focus, because keys go to the focus
        // window of the foreground window, and the FieldKey expectations depend on that.
        SetForegroundWindow(owner);
        SetFocus(field);
    }

    // Creates a bar for the owner from resource `id`, taken from the program's own module or from
    // `module` if one is given. Returns SHCreateMenuBar's result and stores the bar, or null on
    // failure, in g_bar.
    BOOL MakeBar(UINT id, HINSTANCE module = nullptr) {
        SHMENUBARINFO info{};
        info.cbSize = sizeof(info);
        info.hwndParent = owner;
        info.nToolBarId = id;
        info.hInstRes = module;
        // cbSize here covers the whole record; FailsWithoutAWindow... tries smaller sizes.
        BOOL made = SHCreateMenuBar(&info);
        g_bar = info.hwndMB;
        return made;
    }

    // Runs the thread's messages while another thread gives the device
    // `input` (emuctl arguments each); ends a moment after the last one, or at
    // the latest after ten seconds, so that a failing test cannot hang.
    void Run(const std::vector<std::vector<std::string>>& input,
             const std::string& screenshot = "") {
        // A previous run leaves this true, so it must be cleared before the loop starts.
        g_done = false;
        // If the user thread's WM_TEST_DONE never arrives, the watchdog's tick ends the loop after
        // ten seconds and is recorded, so the sequence check fails instead of the test hanging.
        SetTimer(owner, kWatchdog, 10000, nullptr);
        HWND target = owner;
        // The thread captures the owner's handle by value and everything else, input and
        // screenshot included, by reference. Those references stay valid because Run joins the
        // thread before returning.
        std::thread user([&, target] {
            std::string out;
            for (const auto& args : input) {
                device->Emuctl(args, &out);
                // 30 ms between inputs gives the loop time to handle each one, such as opening the
                // popup, before the next arrives.
                Sleep(30);
            }
            // This pause lets the last input take effect, such as a command being sent or a popup
            // closing, before the loop is told to stop.
            Sleep(300);
            if (!screenshot.empty()) {
                // The device clock is set just before the screenshot so the time it shows is the
                // same in every run and the picture can match its golden copy.
                device->Emuctl({"time", "set", "2026-12-16 09:41:00"}, &out);
                device->Emuctl({"screenshot", screenshot}, &out);
            }
            // The message is posted rather than sent, so it goes through Run's loop on the test
            // thread and sets g_done there.
            PostMessageW(target, WM_TEST_DONE, 0, 0);
        });
        MSG msg;
        // The loop also ends if GetMessageW returns 0 because WM_QUIT arrived.
        while (!g_done && GetMessageW(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            // TranslateMessage adds character messages for key-downs before each message is
            // dispatched.
            hw::test::Dispatch(msg);
        }
        // The thread is joined before the watchdog is killed, so a thread that hangs still cannot
        // hold the loop past ten seconds.
        user.join();
        KillTimer(owner, kWatchdog);
    }

    std::unique_ptr<TestDevice> device;
    HWND owner = nullptr;
    HWND field = nullptr;
};

// Builds emuctl argument lists for Run. A tap's x and y are screen pixels, written as decimal
// text.
std::vector<std::string> Key(const char* name) {
    return {"key", name};
}
std::vector<std::string> Tap(int x, int y) {
    return {"tap", std::to_string(x), std::to_string(y)};
}

// A command from the bar's soft key or popup to the main window: its lParam is
// the bar, filled in by FromTheBar once the bar exists.
ExpectedMessage Command(WPARAM id) {
    // Only the message, the window's label and the id in wParam are given here. lParam is filled
    // in later by FromTheBar.
    return {WM_COMMAND, "owner", id};
}
// The field's key-down, with wParam the virtual key code: for example 40 for VK_DOWN and 38 for
// VK_UP.
ExpectedMessage FieldKey(WPARAM vk) {
    return {WM_KEYDOWN, "field", vk};
}
// Takes the list by value and sets the lParam of each WM_COMMAND to the current g_bar, so it must
// be called after MakeBar. Key messages keep their values.
std::vector<ExpectedMessage> FromTheBar(std::vector<ExpectedMessage> expected) {
    for (ExpectedMessage& m : expected)
        if (m.message == WM_COMMAND) m.lParam = reinterpret_cast<LPARAM>(g_bar);
    return expected;
}

// A scripted case. `what` is printed when the case fails, `input` goes to Run, and `seen` is the
// whole sequence of messages the recorder must hold.
struct InputCase {
    const char* what;
    std::vector<std::vector<std::string>> input;
    std::vector<ExpectedMessage> seen;
};

// At 240x320 the bar is 26 pixels high at the bottom; the popup of "Menu"
// (three items and a separator) stands on it at the right, its first item
// from y 207 to 232.
const InputCase kInputCases[] = {
    {"a command soft key", {Key("soft1")}, {Command(40001)}},
    {"d-pad and action in the popup", {Key("soft2"), Key("down"), Key("action")}, {Command(40011)}},
    {"up from the first item goes round to the last",
     {Key("soft2"), Key("up"), Key("action")},
     {Command(40012)}},
    {"down passes over the separator",
     {Key("soft2"), Key("down"), Key("down"), Key("action")},
     {Command(40012)}},
    {"back closes the popup without a command, the soft keys work again",
     {Key("soft2"), Key("back"), Key("soft1")},
     {Command(40001)}},
    {"the same soft key closes the popup", {Key("soft2"), Key("soft2")}, {}},
    {"a digit chooses the item of that number, separators have none",
     {Key("soft2"), Key("3")},
     {Command(40012)}},
    {"a digit without an item does nothing", {Key("soft2"), Key("9"), Key("back")}, {}},
    {"keys other than the soft keys reach the focus window",
     {Key("down"), Key("soft1"), Key("up")},
     {FieldKey(40), Command(40001), FieldKey(38)}},
    {"while the popup is open the focus window gets no keys",
     {Key("soft2"), Key("down"), Key("back"), Key("down")},
     {FieldKey(40)}},
    {"a tap on the left half", {Tap(20, 310)}, {Command(40001)}},
    {"a tap on the right half opens the popup, a tap on an item chooses it",
     {Tap(200, 310), Tap(200, 215)},
     {Command(40010)}},
    {"a tap outside the popup closes it",
     {Tap(200, 310), Tap(20, 100), Key("soft1")},
     {Command(40001)}},
};

// All cases run in order against one bar. Each case must leave the popup closed, or the open popup
// would take the next case's keys.
TEST_F(MenuBarTest, SoftKeysPopupKeysAndTapsGiveTheirCommands) {
    MakeOwner(0, 0, 240, 320);
    ASSERT_TRUE(MakeBar(300));
    for (const InputCase& c : kInputCases) {
        // Only this case's messages are compared, so the record is cleared before each run.
        g_seen.Clear();
        Run(c.input);
        EXPECT_TRUE(MatchesSequence(g_seen.Messages(), FromTheBar(c.seen))) << c.what;
        // FindWindowW looks for any top-level window of the popup's class; a window found here
        // means this case left its popup open.
        EXPECT_FALSE(FindWindowW(u"menu_popup", nullptr))
            << "a popup is left open after " << c.what;
    }
}

// The dialog's own keys (the d-pad between tab stops, the action key as IDOK)
// give way to the bar's soft keys and to an open popup.
INT_PTR DialogProcedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Makes the dialog full screen and gives it bar 300, like the owner tests. It records each
    // WM_COMMAND. Command 40001 or IDOK ends the dialog with that id as its result, and IDCANCEL
    // ends it with IDCANCEL.
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_SIZEDLGFULLSCREEN};
            SHInitDialog(&init);
            SHMENUBARINFO info{};
            info.cbSize = sizeof(info);
            info.hwndParent = dialog;
            info.nToolBarId = 300;
            // ADD_FAILURE is used because gtest's fatal ASSERT macros cannot be used in a function
            // that returns a value, such as a dialog procedure returning INT_PTR.
            if (!SHCreateMenuBar(&info)) ADD_FAILURE() << "no bar";
            g_bar = info.hwndMB;
            g_seen.Label(dialog, "dialog");
            // Returning TRUE from WM_INITDIALOG lets the dialog manager set the default focus.
            return TRUE;
        }
        case WM_COMMAND:
            g_seen.Record(dialog, msg, wParam, lParam);
            if (LOWORD(wParam) == 40001 || LOWORD(wParam) == IDOK)
                EndDialog(dialog, LOWORD(wParam));
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
            // Returning TRUE marks the command as handled. Any other message returns FALSE and is
            // left to the dialog manager's defaults.
            return TRUE;
    }
    return FALSE;
}

// DialogBoxIndirectParamW runs a modal loop on the test thread, so the keys come from a second
// thread that first waits for the bar to exist.
TEST_F(MenuBarTest, InADialogTheSoftKeysAndThePopupWinOverTheDialogsKeys) {
    MakeOwner(0, 0, 240, 320);
    // Dialog template 138 of resource type 5, which is RT_DIALOG, from the program's own module.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(138), MAKEINTRESOURCEW(5));
    ASSERT_TRUE(found);
    auto dialogTemplate = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, found)));
    std::thread user([&] {
        // Waits at most 300 rounds of 10 ms for a bar window, then 100 ms more so the dialog's
        // loop is ready to take keys.
        for (int i = 0; i < 300 && !FindWindowW(u"menu_worker", nullptr); ++i) Sleep(10);
        Sleep(100);
        std::string out;
        // The popup takes the action key: the dialog does not see IDOK.
        for (const char* key : {"soft2", "down", "action", "soft1"}) {
            // soft2 opens the popup, down moves to its second item and action chooses it, giving
            // 40011 instead of IDOK. Then soft1 gives 40001, which ends the dialog.
            device->Emuctl({"key", key}, &out);
            Sleep(30);
        }
        // A dialog the keys did not end is cancelled, so that the test ends.
        for (int i = 0; i < 300; ++i) {
            HWND dialog = FindWindowW(u"Dialog", nullptr);
            if (!dialog) return;
            if (i == 299) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            Sleep(10);
        }
    });
    INT_PTR result = DialogBoxIndirectParamW(nullptr, dialogTemplate, owner, DialogProcedure, 0);
    user.join();
    // 40001 is the result that the command soft key's EndDialog gave. IDCANCEL here would mean the
    // keys never ended the dialog.
    EXPECT_EQ(result, 40001);
    // Exactly two commands are expected: the popup item, then the soft key. An IDOK among them
    // would mean the dialog took the action key.
    EXPECT_TRUE(MatchesSequence(g_seen.Messages(),
                                {{WM_COMMAND, "dialog", 40011}, {WM_COMMAND, "dialog", 40001}}));
    EXPECT_FALSE(FindWindowW(u"menu_worker", nullptr)) << "the bar goes with its dialog";
}

// The handle from SHCMBM_GETSUBMENU is the popup's live menu: items inserted, deleted or grayed
// through it change what the keys then choose.
TEST_F(MenuBarTest, TheProgramChangesThePopupThroughItsMenuHandle) {
    MakeOwner(0, 0, 240, 320);
    ASSERT_TRUE(MakeBar(300));
    // The popup soft key has no id in the resource: any id that names no other
    // soft key reaches it; the command soft key has no popup.
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(g_bar, SHCMBM_GETSUBMENU, 0, 1051));
    ASSERT_TRUE(menu);
    // Three items and a separator, as described above kInputCases.
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    // Returns 0 for the command soft key's id, since that key has no popup.
    EXPECT_EQ(SendMessageW(g_bar, SHCMBM_GETSUBMENU, 0, 40001), 0);

    // Inserted at position 0, the new item becomes the first and takes number 1.
    ASSERT_TRUE(InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, 40020, u"Run the first task"));
    ASSERT_TRUE(DeleteMenu(menu, 40012, MF_BYCOMMAND));
    EnableMenuItem(menu, 40010, MF_BYCOMMAND | MF_GRAYED);
    // The menu now holds 40020, 40010 (grayed), 40011 and the separator. The insert and the delete
    // cancel out in the count.
    EXPECT_EQ(GetMenuItemCount(menu), 4);

    // Numbers follow the new order: 1 is 40020, 2 is the grayed 40010 and 3 is 40011. Separators
    // get no number, and with 40012 gone there is no item 4.
    const InputCase cases[] = {
        {"the inserted item is the first", {Key("soft2"), Key("action")}, {Command(40020)}},
        {"down passes over the grayed item",
         {Key("soft2"), Key("down"), Key("action")},
         {Command(40011)}},
        {"a grayed item's number does nothing", {Key("soft2"), Key("2"), Key("back")}, {}},
        {"the deleted item is not there: 4 has no item", {Key("soft2"), Key("4"), Key("back")}, {}},
    };
    // Each case that could leave the popup open ends with back.
    for (const InputCase& c : cases) {
        g_seen.Clear();
        Run(c.input);
        EXPECT_TRUE(MatchesSequence(g_seen.Messages(), FromTheBar(c.seen))) << c.what;
    }
}

// Bar 301 has two command soft keys, soft1 for 40001 and soft2 for 40002. Neither of those ids nor
// 1051 gives a popup menu.
TEST_F(MenuBarTest, ABarOfTwoCommandsHasNoPopups) {
    MakeOwner(0, 0, 240, 320);
    ASSERT_TRUE(MakeBar(301));
    EXPECT_EQ(SendMessageW(g_bar, SHCMBM_GETSUBMENU, 0, 40002), 0);
    EXPECT_EQ(SendMessageW(g_bar, SHCMBM_GETSUBMENU, 0, 1051), 0);
    // The keys are pressed in this order, so the commands must arrive in the same order, each with
    // the bar as lParam.
    Run({Key("soft2"), Key("soft1")});
    EXPECT_TRUE(MatchesSequence(g_seen.Messages(), FromTheBar({Command(40002), Command(40001)})));
}

TEST_F(MenuBarTest, TheBarIsAWindowAtTheBottomThatGoesWithItsOwner) {
    MakeOwner(0, 0, 240, 320);
    ASSERT_TRUE(MakeBar(300));
    WCHAR name[32] = {};
    GetClassNameW(g_bar, name, 32);
    // This class name is also what the other tests look for with FindWindowW.
    EXPECT_EQ(std::u16string(name), u"menu_worker");
    EXPECT_TRUE(IsWindowVisible(g_bar));
    RECT place{};
    ASSERT_TRUE(GetWindowRect(g_bar, &place));
    EXPECT_EQ(place.left, 0);
    // The full screen width and 26 pixels high at the bottom of the 240x320 screen.
    EXPECT_EQ(place.top, 320 - 26);
    EXPECT_EQ(place.right, 240);
    EXPECT_EQ(place.bottom, 320);
    EXPECT_EQ(GetForegroundWindow(), owner) << "the bar does not take the foreground";

    // Hidden with its window, the bar leaves the screen, and the foreground
    // passes it by; shown again, it is back.
    ShowWindow(owner, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(g_bar));
    // While the owner is hidden, the foreground may pass to another window but not to the bar.
    EXPECT_NE(GetForegroundWindow(), g_bar);
    ShowWindow(owner, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(g_bar));
    EXPECT_EQ(GetForegroundWindow(), owner);
    // The bar is an owned top-level window, not a child, which is why FindWindowW finds it
    // elsewhere in these tests.
    EXPECT_EQ(GetWindow(g_bar, GW_OWNER), owner);

    // The handle is kept in a local so IsWindow can check it after the owner, and with it the bar,
    // is destroyed.
    HWND bar = g_bar;
    DestroyWindow(owner);
    // Set to null so TearDown does not destroy the owner a second time.
    owner = nullptr;
    EXPECT_FALSE(IsWindow(bar)) << "the bar outlived its owner";
}

// The owner is made without WS_VISIBLE and the bar is made while it is hidden. Showing the owner
// afterwards must still make it the foreground, and the bar can be destroyed by itself.
TEST_F(MenuBarTest, ABarMadeBeforeItsOwnerIsShownLeavesItTheForeground) {
    owner = CreateWindowExW(0, u"BarOwner", u"Menus", 0, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_TRUE(owner);
    ASSERT_TRUE(MakeBar(301));
    ShowWindow(owner, SW_SHOW);
    EXPECT_EQ(GetForegroundWindow(), owner);
    EXPECT_TRUE(DestroyWindow(g_bar));
    EXPECT_FALSE(IsWindow(g_bar));
}

// Each failure must return FALSE, set the expected last error and leave no bar window. A good
// resource in a module loaded as data must succeed.
TEST_F(MenuBarTest, FailsWithoutAWindowForAMissingOrDamagedResourceOrATooSmallRecord) {
    MakeOwner(0, 0, 240, 320);
    // A language file with a good and a damaged menu bar (a soft key of an
    // unknown kind), loaded as data.
    using namespace platform::resources;
    // Only the left soft key is set: a command soft key with command 7 and a label.
    MenuBarResource good;
    good.left.kind = SoftKey::Kind::Command;
    good.left.command = 7;
    good.left.label = u"Seven";
    // A container with two menu-bar resources: id 1 holds the encoded good bar and id 2 holds
    // three bytes as the damaged one.
    auto file = WriteContainer({{kTypeMenuBar, 1, EncodeMenuBar(good)},
                                {kTypeMenuBar, 2, std::vector<std::uint8_t>{9, 9, 9}}});
    ASSERT_TRUE(file);
    // The file is written under the device's root, so the device path \Menus.0409.mui names it.
    std::ofstream(device->Layout().Root() / "Menus.0409.mui", std::ios::binary)
        .write(reinterpret_cast<const char*>(file->data()), std::streamsize(file->size()));
    // Loaded with LOAD_LIBRARY_AS_DATAFILE, the module is used only for its resources, and MakeBar
    // reads bar 1 through this handle.
    HMODULE language = LoadLibraryExW(u"\\Menus.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(language);

    EXPECT_TRUE(MakeBar(1, language));
    EXPECT_TRUE(g_bar);
    DestroyWindow(g_bar);

    // One failing request: its description, resource id, module, cbSize, and the last error it
    // must set.
    struct FailCase {
        const char* what;
        UINT id;
        HINSTANCE module;
        DWORD size;
        DWORD error;
    };
    // The two smallest sizes test cbSize against the end of hwndMB. A record even one byte short
    // of holding the output handle is refused.
    const FailCase cases[] = {
        {"a missing id", 999, nullptr, sizeof(SHMENUBARINFO), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a damaged resource", 2, language, sizeof(SHMENUBARINFO), ERROR_BAD_FORMAT},
        {"a record too small for any use", 300, nullptr, 16, ERROR_INVALID_PARAMETER},
        {"a record that ends inside hwndMB", 300, nullptr,
         DWORD(offsetof(SHMENUBARINFO, hwndMB) + sizeof(HWND) - 1), ERROR_INVALID_PARAMETER},
    };
    for (const FailCase& c : cases) {
        SHMENUBARINFO info{};
        info.cbSize = c.size;
        info.hwndParent = owner;
        info.nToolBarId = c.id;
        info.hInstRes = c.module;
        // The last error is cleared first, so the expected value can only come from the failing
        // call.
        SetLastError(0);
        EXPECT_FALSE(SHCreateMenuBar(&info)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        // A failed call must not leave a bar window behind.
        EXPECT_FALSE(FindWindowW(u"menu_worker", nullptr)) << c.what;
    }
    // The smallest record that holds hwndMB is enough, and so is the phone's
    // record size, which programs written for it give.
    for (DWORD size : {DWORD(offsetof(SHMENUBARINFO, hwndMB) + sizeof(HWND)), DWORD(36)}) {
        SHMENUBARINFO info{};
        // Only cbSize differs between the two rounds, and each bar is destroyed before the next
        // one is made.
        info.cbSize = size;
        info.hwndParent = owner;
        info.nToolBarId = 300;
        EXPECT_TRUE(SHCreateMenuBar(&info)) << size;
        EXPECT_TRUE(IsWindow(info.hwndMB)) << size;
        DestroyWindow(info.hwndMB);
    }
    // The library is freed only at the end, because the damaged-resource case still uses it.
    FreeLibrary(language);
}

// SHHandleWMActivate updates fActive on activation and deactivation, and on deactivation remembers
// the window that had the focus. Without an info record the call fails.
TEST_F(MenuBarTest, ActivationBookkeepingIsKept) {
    MakeOwner(0, 0, 240, 320);
    SHACTIVATEINFO info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(SHHandleWMActivate(owner, WA_ACTIVE, 0, &info, 0));
    EXPECT_EQ(info.fActive, 1u);
    EXPECT_TRUE(SHHandleWMActivate(owner, WA_INACTIVE, 0, &info, 0));
    EXPECT_EQ(info.fActive, 0u);
    // The field took the focus in MakeOwner, so it is the window remembered.
    EXPECT_EQ(info.hwndLastFocus, field);
    EXPECT_TRUE(SHHandleWMSettingChange(owner, 0, 0, &info));
    EXPECT_FALSE(SHHandleWMActivate(owner, WA_ACTIVE, 0, nullptr, 0));
}

// One picture size: the screen's width and height, and the name of the golden picture to match.
struct PictureCase {
    int width, height;
    const char* golden;
};

// The picture test runs once for each PictureCase, and SetUp builds the device with that screen
// size instead of the default.
class MenuBarPicture : public MenuBarTest, public ::testing::WithParamInterface<PictureCase> {
protected:
    void SetUp() override {
        hw::DeviceConfig config;
        config.screenWidth = GetParam().width;
        config.screenHeight = GetParam().height;
        Start(config);
    }
};

TEST_P(MenuBarPicture, AFullScreenWindowWithItsBarAndAnOpenMenu) {
    const PictureCase& c = GetParam();
    // The owner fills the space between a top bar and the menu bar. For example, with a 26-pixel
    // bar on a 240x320 screen, it starts at y 26 and is 320 - 52 = 268 pixels high.
    int bar = hw::BarHeight(c.width, c.height);
    // Where SHInitDialog puts a full-screen dialog: between the two bars.
    MakeOwner(0, bar, c.width, c.height - 2 * bar);
    ASSERT_TRUE(MakeBar(300));
    std::filesystem::path file = device->Dir() / "menu.png";
    // The screenshot is taken with the popup open and its second item selected, 300 ms after the
    // last key.
    Run({Key("soft2"), Key("down")}, file.string());
    std::string error;
    // If the file cannot be read, ReadPng's result tests false and the reason is in `error`.
    auto picture = platform::gdi::ReadPng(file, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_TRUE(platform::gdi::testing::MatchesGolden(*picture, c.golden));
    // Back closes the popup; the line below checks that it is gone.
    Run({Key("back")});
    EXPECT_FALSE(FindWindowW(u"menu_popup", nullptr));
}

// Three screen sizes, each compared with its own golden picture.
INSTANTIATE_TEST_SUITE_P(Sizes, MenuBarPicture,
                         ::testing::Values(PictureCase{176, 220, "menu_bar_176x220"},
                                           PictureCase{240, 320, "menu_bar_240x320"},
                                           PictureCase{480, 640, "menu_bar_480x640"}));

}  // namespace

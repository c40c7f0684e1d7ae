// The frame the Dialogs library runs its dialogs in: its own template and
// picture found through its module, CallDialog's screen and language values,
// the full-screen frame with its menu bar from the language file, and the
// push-button class registered for each run.
#include "dialog_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "dialogs_exports.h"
#include "push_button.h"
#include "string_ids.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;
using hw::test::WaitUntil;

constexpr WORD kEndWithFive = 0x8005;  // a command the test procedure ends with 5 on

// Runs `run` (which runs a dialog modally) on this thread; once a dialog is up,
// `act(dialog)` runs on another thread, and afterwards the dialog is cancelled,
// so that a test never waits for ever.
INT_PTR RunFrame(const std::function<INT_PTR()>& run, const std::function<void(HWND)>& act) {
    std::thread user([&] {
        HWND dialog = nullptr;
        WaitUntil(
            [&] {
                dialog = FindWindowW(u"Dialog", nullptr);
                return dialog && IsWindowVisible(dialog) && GetForegroundWindow() == dialog;
            },
            5);
        if (!dialog) return;
        act(dialog);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    INT_PTR result = run();
    user.join();
    return result;
}

// What the test procedure saw while the dialog was initialised.
struct Seen {
    UINT menuBarId = 0;
    HWND menuBar = nullptr;
    bool buttonClassThere = false;
    HWND button = nullptr;
};
Seen g_seen;

// A dialog of the library's kind: title from the language file, full screen
// with its menu bar, controls only when that worked.
INT_PTR CALLBACK FrameProcedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            SetTitleFromResource(dialog, IDS_KIND_SILENT);
            g_seen.menuBar = InitFullScreenDialog(dialog, g_seen.menuBarId);
            if (!g_seen.menuBar) return FALSE;
            WNDCLASSW info;
            g_seen.buttonClassThere = GetClassInfoW(libraryInstance, u"MyButton", &info) != 0;
            if (g_seen.buttonClassThere) {
                wcscpy(pendingButtonLabel, u"Numbers");
                pendingButtonId = 1147;
                g_seen.button = CreateWindowExW(
                    0, u"MyButton", pendingButtonLabel, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4,
                    80, 20, dialog, reinterpret_cast<HMENU>(1147), libraryInstance, nullptr);
            } else {
                CreateWindowExW(0, u"static", u"Nothing else", WS_CHILD | WS_VISIBLE, 4, 4, 80, 20,
                                dialog, nullptr, nullptr, nullptr);
            }
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
            if (LOWORD(wParam) == kEndWithFive) EndDialog(dialog, 5);
            return TRUE;
        case WM_DESTROY:
            if (g_seen.menuBar) DestroyWindow(g_seen.menuBar);
            return FALSE;
    }
    return FALSE;
}

int ChildCount(HWND dialog) {
    int count = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

class DialogFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        device.Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
        language = LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(language, nullptr);
        // The test program stands in for the library: its own frame template
        // 138 is the library's.
        libraryInstance = nullptr;
        languageModule = language;
        g_seen = {};
    }
    void TearDown() override {
        languageModule = nullptr;
        if (language) FreeLibrary(language);
    }

    TestDevice device;
    HMODULE language = nullptr;
};

TEST_F(DialogFrameTest, TheFrameIsFullScreenWithTitleAndMenuBarFromTheLanguageFile) {
    g_seen.menuBarId = IDMB_COUNTDOWN;
    std::u16string title;
    RECT place{};
    int children = 0;
    INT_PTR result = RunFrame([] { return RunLibraryDialog(nullptr, FrameProcedure); },
                              [&](HWND dialog) {
                                  WCHAR text[64] = {};
                                  GetWindowTextW(dialog, text, 64);
                                  title = text;
                                  GetWindowRect(dialog, &place);
                                  children = ChildCount(dialog);
                              });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(title, u"Silent");
    EXPECT_NE(g_seen.menuBar, nullptr);
    // Between the status bar and the soft-key bar of a 240 x 320 screen.
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.right, 240);
    EXPECT_GT(place.top, 0);
    EXPECT_LT(place.bottom, 320);
    EXPECT_EQ(children, 1);
}

TEST_F(DialogFrameTest, WithoutItsMenuBarTheDialogBuildsNothing) {
    g_seen.menuBarId = 9999;  // not in the language file
    int children = -1;
    RunFrame([] { return RunLibraryDialog(nullptr, FrameProcedure); },
             [&](HWND dialog) { children = ChildCount(dialog); });
    EXPECT_EQ(g_seen.menuBar, nullptr);
    EXPECT_EQ(children, 0);

    // Nor without a language file to take it from.
    languageModule = nullptr;
    g_seen = {};
    g_seen.menuBarId = IDMB_COUNTDOWN;
    EXPECT_EQ(CreateDialogMenuBar(nullptr, IDMB_COUNTDOWN), nullptr);
}

TEST_F(DialogFrameTest, TheDialogsEndCodeComesBackAndAMissingFrameIsMinusOne) {
    g_seen.menuBarId = IDMB_COUNTDOWN;
    INT_PTR result =
        RunFrame([] { return RunLibraryDialog(nullptr, FrameProcedure); },
                 [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, kEndWithFive, 0); });
    EXPECT_EQ(result, 5);

    // A module without the frame: the language file has no dialogs.
    libraryInstance = language;
    EXPECT_EQ(RunLibraryDialog(nullptr, FrameProcedure), -1);
    libraryInstance = nullptr;
}

// Each run registers the push-button class for its dialog and unregisters it
// afterwards, also when a run before left it registered.
TEST_F(DialogFrameTest, EachRunRegistersAndUnregistersThePushButtonClass) {
    WNDCLASSW info;
    ASSERT_TRUE(RegisterPushButtonClass(libraryInstance)) << "a class left from before";
    for (int run = 0; run < 2; ++run) {
        g_seen = {};
        g_seen.menuBarId = IDMB_COUNTDOWN;
        RunFrame([] { return RunDialogWithPushButtons(nullptr, FrameProcedure); }, [](HWND) {});
        EXPECT_TRUE(g_seen.buttonClassThere) << "run " << run;
        EXPECT_NE(g_seen.button, nullptr) << "run " << run;
        EXPECT_FALSE(GetClassInfoW(libraryInstance, u"MyButton", &info)) << "run " << run;
    }
    // Without the push buttons the class is not there.
    g_seen = {};
    g_seen.menuBarId = IDMB_COUNTDOWN;
    RunFrame([] { return RunLibraryDialog(nullptr, FrameProcedure); }, [](HWND) {});
    EXPECT_FALSE(g_seen.buttonClassThere);
}

// CallDialog notes the screen's width and the user interface's language for
// the layouts; a Chinese interface, once seen, stays noted.
struct ScreenCase {
    int width, height;
    WORD language;
    BOOL chineseBefore;
    BOOL wide, chinese;
};

class CallDialogScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CallDialogScreenTest, NotesWidthAndLanguage) {
    const ScreenCase& c = GetParam();
    hw::DeviceConfig config;
    config.screenWidth = c.width;
    config.screenHeight = c.height;
    config.uiLanguage = c.language;
    TestDevice device(config);
    device.StartHost();
    wideScreen = !c.wide;
    chineseUi = c.chineseBefore;
    auto program = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x10000));
    auto language = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x20000));
    // A type that names no dialog answers "cancelled" at once, after noting.
    EXPECT_EQ(CallDialog(nullptr, 3, program, language), 0);
    EXPECT_EQ(wideScreen, c.wide);
    EXPECT_EQ(chineseUi, c.chinese);
    EXPECT_EQ(programModule, program);
    EXPECT_EQ(languageModule, language);
    programModule = languageModule = nullptr;
    chineseUi = FALSE;
}

INSTANTIATE_TEST_SUITE_P(Screens, CallDialogScreenTest,
                         ::testing::Values(ScreenCase{240, 320, 0x0409, FALSE, TRUE, FALSE},
                                           ScreenCase{239, 320, 0x0409, FALSE, FALSE, FALSE},
                                           ScreenCase{176, 220, 2052, FALSE, FALSE, TRUE},
                                           ScreenCase{480, 640, 1028, FALSE, TRUE, TRUE},
                                           ScreenCase{320, 240, 5124, FALSE, TRUE, TRUE},
                                           ScreenCase{240, 320, 0x0804 + 0x1000, FALSE, TRUE,
                                                      FALSE},
                                           ScreenCase{240, 320, 3076, FALSE, TRUE, TRUE},
                                           ScreenCase{240, 320, 4100, FALSE, TRUE, TRUE},
                                           ScreenCase{240, 320, 0x0409, TRUE, TRUE, TRUE}));

// The library as the program binds it: loaded from the device, its frame and
// its picture found through its own module, its dialog exports by name.
class DialogsLibraryFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        device.Install("Dialogs.dll", "\\Windows\\Dialogs.dll");
        library = LoadLibraryW(u"Dialogs.dll");
        ASSERT_NE(library, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (library) FreeLibrary(library);
    }
    TestDevice device;
    HMODULE library = nullptr;
};

TEST_F(DialogsLibraryFrameTest, TheFrameAndThePictureBelongToTheLibrary) {
    HRSRC frame = FindResourceW(library, MAKEINTRESOURCEW(138), RT_DIALOG);
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(SizeofResource(library, frame), 0u);
    EXPECT_NE(LockResource(LoadResource(library, frame)), nullptr);
    // Not the program's: the test program's own frame is another resource.
    EXPECT_NE(frame, FindResourceW(nullptr, MAKEINTRESOURCEW(138), RT_DIALOG));

    HBITMAP picture = LoadBitmapW(library, MAKEINTRESOURCEW(144));
    ASSERT_NE(picture, nullptr);
    BITMAP size{};
    ASSERT_NE(GetObjectW(picture, sizeof size, &size), 0);
    EXPECT_EQ(size.bmWidth, 14);
    EXPECT_EQ(size.bmHeight, 14);
    DeleteObject(picture);
}

// A type that names no dialog shows nothing and answers "cancelled" at once.
TEST_F(DialogsLibraryFrameTest, TypesThatNameNoDialogAnswerCancelledAtOnce) {
    auto callDialog = reinterpret_cast<CallDialogProc>(GetProcAddressW(library, u"CallDialog"));
    ASSERT_NE(callDialog, nullptr);
    for (int type : {3, -1}) {
        std::atomic<bool> done = false;
        std::atomic<int> result = -5;
        std::thread caller([&] {
            result = callDialog(nullptr, type, nullptr, nullptr);
            done = true;
        });
        bool returned = WaitUntil([&] { return done.load(); }, 5);
        if (!returned) {
            // Do not leave the caller waiting for ever on a dialog.
            if (HWND dialog = FindWindowW(u"Dialog", nullptr))
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        caller.join();
        EXPECT_TRUE(returned) << "type " << type;
        EXPECT_EQ(result.load(), 0) << "type " << type;
        EXPECT_EQ(FindWindowW(u"Dialog", nullptr), nullptr) << "type " << type;
    }
}

// The Options dialog runs on the block OptionsParam handed over, and Done
// reports it confirmed; the About box always ends unconfirmed.
TEST_F(DialogsLibraryFrameTest, OptionsAndAboutRunThroughCallDialog) {
    device.Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
    HMODULE language =
        LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(language, nullptr);
    auto callDialog = reinterpret_cast<CallDialogProc>(GetProcAddressW(library, u"CallDialog"));
    auto options = reinterpret_cast<OptionsParamProc>(GetProcAddressW(library, u"OptionsParam"));
    ASSERT_NE(callDialog, nullptr);
    ASSERT_NE(options, nullptr);
    SettingsBlock block{};
    block.HotTimer12 = 1;
    EXPECT_EQ(options(&block, FALSE), &block);
    int result =
        int(RunFrame([&] { return INT_PTR(callDialog(nullptr, kCallOptions, nullptr, language)); },
                     [&](HWND dialog) {
                         SendMessageW(GetDlgItem(dialog, 1047), BM_CLICK, 0, 0);
                         PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                     }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(block.HotTimer12, 0);
    result =
        int(RunFrame([&] { return INT_PTR(callDialog(nullptr, kCallAbout, nullptr, language)); },
                     [&](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); }));
    EXPECT_EQ(result, 0);
    FreeLibrary(language);
}

// The task editor runs through CallDialog with the push-button class of the
// library registered for its run; two runs in one load of the library register
// and unregister it twice.
TEST_F(DialogsLibraryFrameTest, TheTaskEditorRunsWithThePushButtonClassEachTime) {
    device.Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
    HMODULE language =
        LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(language, nullptr);
    auto callDialog = reinterpret_cast<CallDialogProc>(GetProcAddressW(library, u"CallDialog"));
    auto send =
        reinterpret_cast<SendTasksSettingsProc>(GetProcAddressW(library, u"SendTasksSettings"));
    ASSERT_NE(callDialog, nullptr);
    ASSERT_NE(send, nullptr);
    TaskTable table{};
    ResetTaskTable(table);
    SettingsBlock block{};
    WNDCLASSW info;
    for (int run = 0; run < 2; ++run) {
        send(&table, &block, FALSE, FALSE, 1);
        std::atomic<bool> classDuringRun = false;
        int result = int(RunFrame(
            [&] { return INT_PTR(callDialog(nullptr, kCallTaskEditor, nullptr, language)); },
            [&](HWND) { classDuringRun = GetClassInfoW(library, u"MyButton", &info) != 0; }));
        EXPECT_EQ(result, 0) << "cancelled, run " << run;
        EXPECT_TRUE(classDuringRun.load()) << "run " << run;
        EXPECT_FALSE(GetClassInfoW(library, u"MyButton", &info)) << "run " << run;
    }
    FreeLibrary(language);
}

}  // namespace

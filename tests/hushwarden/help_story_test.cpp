// Hushwarden's Help command on a phone with its system windows: the menu's
// Help opens the help page for the screen in the help viewer, the d-pad
// scrolls it, and its soft key closes it with the program in front again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "help_viewer.h"
#include "program_fixture.h"
#include "screen_golden.h"
#include "windows.h"

namespace {

using hw::test::ProgramTest;
using hw::test::SamePicture;
using hw::test::ScreenBelowBar;
using platform::gdi::Surface;

HWND Main() {
    return FindWindowW(u"Hushwarden", nullptr);
}

HWND Viewer() {
    return FindWindowW(helpview::kViewerClass, nullptr);
}

std::u16string TextOf(HWND hwnd) {
    WCHAR text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

class HelpStory : public ProgramTest {
protected:
    void Key(const std::string& name) { Emuctl({"key", name}); }

    bool InFront(HWND hwnd) {
        return WaitFor([&] { return hwnd && GetForegroundWindow() == hwnd; });
    }
};

TEST_F(HelpStory, TheMenusHelpShowsThePageScrollsAndDoneGivesTheProgramBack) {
    SetTime("2026-12-16 10:20:00");
    StartProgram();
    HWND main = Main();
    ASSERT_TRUE(InFront(main));

    // Menu, down past Edit task and Options to Reset device and Help.
    Key("soft2");
    for (int i = 0; i < 3; ++i) Key("down");
    Key("action");
    HWND viewer = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (viewer = Viewer()) != nullptr; })) << "no help viewer";
    ASSERT_TRUE(InFront(viewer));
    EXPECT_EQ(TextOf(viewer), u"Hushwarden Help");
    EXPECT_TRUE(Logged("shell.open", "\\Program Files\\Hushwarden\\help1.htm"));
    EXPECT_TRUE(Entries("power.reboot").empty()) << "the menu chose Reset device";

    // The page is longer than the screen: Down shows another picture.
    std::unique_ptr<Surface> top;
    ASSERT_TRUE(WaitFor([&] {
        auto first = ScreenBelowBar(device);
        top = ScreenBelowBar(device);
        return first && top && SamePicture(*first, *top);
    }));
    Key("down");
    EXPECT_TRUE(WaitFor(
        [&] {
            auto now = ScreenBelowBar(device);
            return now && !SamePicture(*now, *top);
        },
        5))
        << "Down did not scroll";

    Key("soft1");
    EXPECT_TRUE(WaitFor([] { return Viewer() == nullptr; })) << "Done did not close it";
    EXPECT_TRUE(InFront(main)) << "the program is not in front again";
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(Main(), main);
}

}  // namespace

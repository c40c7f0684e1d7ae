// The help viewer of the system windows: ShellExecuteEx opens a page in it,
// it shows the page as text at every screen size, the d-pad scrolls it, and
// its soft key or Back closes it and gives the front back.
#include "help_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "device_config.h"
#include "screen_golden.h"
#include "system_windows.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::SystemUi;
using hw::test::TestDevice;
using hw::test::WaitUntil;
using platform::gdi::Surface;

// A page with each thing the viewer knows, long enough to scroll on every
// screen, in UTF-8.
const char kGuide[] =
    "<html><head><meta charset=\"utf-8\"><title>Guide &amp; Keys</title>"
    "<style>h1 { color: red }</style><script>alert('no');</script></head><body>"
    "<h1>Guide</h1>"
    "<p>This page is shown by the <b>help viewer</b> of the phone. It wraps "
    "long paragraphs to the width of the screen, and <a href=\"more.htm\">links</a> "
    "show as their text.</p>"
    "<h3>Lists</h3>"
    "<ul><li>Up and Down move by a line;</li><li>Left and Right move by a screen;</li>"
    "<li><b>Done</b> or Back close the page.</li></ul>"
    "<ol><li>first</li><li>second<ul><li>inner</li></ul></li><li>third</li></ol>"
    "<h4>Text</h4>"
    "<p>Entities: &lt;tag&gt; &quot;quoted&quot; 5&nbsp;&euro; &copy; caf&eacute;. "
    "UTF-8: Gr\xC3\xBC\xC3\x9F"
    "e, na\xC3\xAFve.<blink>Unknown tags</blink> keep their text.</p>"
    "<p>One<br>line<br>each.</p>"
    "<h4>More</h4>"
    "<p>Paragraph one of several that make the page taller than the largest screen "
    "the device has, so that scrolling has somewhere to go.</p>"
    "<p>Paragraph two, much like the first, with enough words to wrap over a few "
    "lines on a narrow screen and over two on a wide one.</p>"
    "<p>Paragraph three goes on in the same way, and so does the next.</p>"
    "<p>Paragraph four.</p><p>Paragraph five.</p><p>Paragraph six.</p>"
    "<p>Paragraph seven.</p><p>Paragraph eight.</p><p>Paragraph nine.</p>"
    "<p>The end.</p></body></html>";

hw::DeviceConfig Config(int width, int height) {
    hw::DeviceConfig config;
    config.simPin = "";  // no PIN dialog in front of the home screen
    config.screenWidth = width;
    config.screenHeight = height;
    return config;
}

void WriteDeviceFile(const TestDevice& device, const std::string& relative,
                     const std::string& text) {
    std::filesystem::path file = device.Layout().Root() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::u16string TextOf(HWND hwnd) {
    WCHAR text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

HWND Viewer() {
    return FindWindowW(helpview::kViewerClass, nullptr);
}

bool InFront(HWND hwnd) {
    return WaitUntil([&] { return hwnd && GetForegroundWindow() == hwnd; });
}

// Opens `file` as a program does; the viewer's process comes back in
// `process` when asked for.
BOOL Open(const WCHAR* file, HANDLE* process = nullptr) {
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.fMask = process ? SEE_MASK_NOCLOSEPROCESS : 0;
    info.lpVerb = u"open";
    info.lpFile = file;
    info.nShow = SW_SHOW;
    BOOL opened = ShellExecuteEx(&info);
    if (process) *process = info.hProcess;
    return opened;
}

// The body once two screenshots in a row agree: the viewer has painted.
std::unique_ptr<Surface> SettledBody(const TestDevice& device) {
    std::unique_ptr<Surface> last, now;
    WaitUntil([&] {
        now = hw::test::ScreenBelowBar(device);
        bool settled = now && last && hw::test::SamePicture(*now, *last);
        last = std::move(now);
        return settled;
    });
    return last;
}

// The body after `key`, once it differs from `before`; null when it did not
// change within `seconds`.
std::unique_ptr<Surface> BodyAfterKey(const TestDevice& device, const char* key,
                                      const Surface& before, double seconds = 10) {
    std::string out;
    EXPECT_EQ(device.Emuctl({"key", key}, &out), 0) << out;
    std::unique_ptr<Surface> now;
    bool changed = WaitUntil(
        [&] {
            now = hw::test::ScreenBelowBar(device);
            return now && !hw::test::SamePicture(*now, before);
        },
        seconds);
    return changed ? SettledBody(device) : nullptr;
}

// How long a key that must not move the page is watched.
constexpr double kStill = 2;

struct ScreenCase {
    const char* name;
    int width, height;
};

class HelpViewerScreens : public ::testing::TestWithParam<ScreenCase> {};

// The page at each screen size: the golden shows headings, wrapped text,
// bullets and numbers, with the title in the status bar. Down moves a line
// and Up comes back to the same picture; Right pages to the end, where Down
// does nothing more; the soft key closes it and the home screen is back.
TEST_P(HelpViewerScreens, ShowsScrollsAndClosesThePage) {
    const ScreenCase& c = GetParam();
    TestDevice device(Config(c.width, c.height), SystemUi::On);
    device.StartHost();
    HWND home = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (home = FindWindowW(sysui::kHomeClass, nullptr)); }));
    ASSERT_TRUE(InFront(home));
    WriteDeviceFile(device, "My Documents/guide.htm", kGuide);

    ASSERT_TRUE(Open(u"\\My Documents\\guide.htm"));
    HWND viewer = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (viewer = Viewer()) != nullptr; }));
    ASSERT_TRUE(InFront(viewer));
    EXPECT_EQ(TextOf(viewer), u"Guide & Keys");
    std::string golden = std::string("helpview_") + c.name;
    int bar = hw::BarHeight(c.width, c.height);
    std::unique_ptr<Surface> top = SettledBody(device);
    ASSERT_TRUE(top);
    ASSERT_TRUE(hw::test::ScreenSettlesTo(device, golden, bar));

    std::unique_ptr<Surface> down = BodyAfterKey(device, "down", *top);
    ASSERT_TRUE(down) << "Down did not scroll";
    EXPECT_TRUE(BodyAfterKey(device, "up", *down)) << "Up did not scroll back";
    EXPECT_TRUE(hw::test::ScreenSettlesTo(device, golden, bar)) << "Up gave another picture";
    EXPECT_FALSE(BodyAfterKey(device, "up", *top, kStill)) << "Up scrolled above the top";

    // Right pages down until the end of the page is in sight.
    std::unique_ptr<Surface> shown = std::move(top);
    int pages = 0;
    while (auto next = BodyAfterKey(device, "right", *shown, 5)) {
        shown = std::move(next);
        ASSERT_LT(++pages, 20) << "no end to the page";
    }
    EXPECT_GE(pages, 1);
    EXPECT_FALSE(BodyAfterKey(device, "down", *shown, kStill)) << "Down scrolled past the end";
    EXPECT_TRUE(BodyAfterKey(device, "left", *shown)) << "Left did not page back";

    std::string out;
    ASSERT_EQ(device.Emuctl({"key", "soft1"}, &out), 0) << out;
    EXPECT_TRUE(WaitUntil([] { return Viewer() == nullptr; })) << "Done did not close it";
    EXPECT_TRUE(InFront(home));
}

const ScreenCase kScreens[] = {
    {"176x220", 176, 220},
    {"240x320", 240, 320},
    {"320x240", 320, 240},
    {"480x640", 480, 640},
};

INSTANTIATE_TEST_SUITE_P(Table, HelpViewerScreens, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string("Screen") + info.param.name; });

// Back closes the page as its soft key does; the process ShellExecuteEx gave
// is the viewer's, and it ends with the page. A page opened while another is
// shown takes its place; a page that is not there opens nothing.
TEST(HelpViewer, BackClosesOnePageAtATimeAndAMissingPageIsAnError) {
    TestDevice device(Config(240, 320), SystemUi::On);
    device.StartHost();
    HWND home = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (home = FindWindowW(sysui::kHomeClass, nullptr)); }));
    WriteDeviceFile(device, "My Documents/one.htm", "<title>One</title><p>one</p>");
    WriteDeviceFile(device, "My Documents/two.HTML", "<p>no title</p>");

    SetLastError(0);
    HANDLE missing = reinterpret_cast<HANDLE>(ULONG_PTR(0x5A5A));
    EXPECT_FALSE(Open(u"\\My Documents\\gone.htm", &missing));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(missing, nullptr);

    HANDLE first = nullptr;
    ASSERT_TRUE(Open(u"\\My Documents\\one.htm", &first));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(WaitUntil([] { return TextOf(Viewer()) == u"One"; }));
    HANDLE second = nullptr;
    ASSERT_TRUE(Open(u"\\My Documents\\two.HTML", &second));
    ASSERT_NE(second, nullptr);
    // The first viewer gives way; the second is titled with the file's name.
    EXPECT_EQ(WaitForSingleObject(first, 10000), WAIT_OBJECT_0);
    HWND viewer = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        viewer = Viewer();
        return viewer && TextOf(viewer) == u"two.HTML";
    }));
    ASSERT_TRUE(InFront(viewer));
    EXPECT_EQ(WaitForSingleObject(second, 0), DWORD(WAIT_TIMEOUT));

    std::string out;
    ASSERT_EQ(device.Emuctl({"key", "back"}, &out), 0) << out;
    EXPECT_EQ(WaitForSingleObject(second, 10000), WAIT_OBJECT_0) << "Back did not close it";
    EXPECT_EQ(Viewer(), nullptr);
    EXPECT_TRUE(InFront(home));
    CloseHandle(first);
    CloseHandle(second);
    EXPECT_TRUE(device.WaitForLog("shell.open", "\\My Documents\\two.HTML"));
}

}  // namespace

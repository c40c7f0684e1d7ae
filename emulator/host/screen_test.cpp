// The screen without a host: which programs show a wait cursor, and the
// picture composed from the programs' framebuffers window by window.
#include "screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "framebuffer_format.h"
#include "temp_dir_test.h"

namespace hw::host {
namespace {

class ScreenTest : public TempDirTest {};

TEST_F(ScreenTest, AProgramShowsAndHidesItsWaitCursorAndLosesItWhenItEnds) {
    Screen screen(DeviceLayout{dir_}, 240, 320);
    EXPECT_FALSE(screen.ShowsWaitCursor(42));
    EXPECT_FALSE(screen.ShowWaitCursor(42, false)) << "hidden already: no change";
    EXPECT_TRUE(screen.ShowWaitCursor(42, true));
    EXPECT_FALSE(screen.ShowWaitCursor(42, true)) << "shown already: no change";
    EXPECT_TRUE(screen.ShowWaitCursor(43, true));
    EXPECT_TRUE(screen.ShowsWaitCursor(42));
    EXPECT_TRUE(screen.ShowWaitCursor(42, false));
    EXPECT_FALSE(screen.ShowsWaitCursor(42));
    EXPECT_TRUE(screen.ShowsWaitCursor(43)) << "each program has its own";
    screen.ProcessGone(43);
    EXPECT_FALSE(screen.ShowsWaitCursor(43));
}

// A program's framebuffer file, all of one colour.
void WriteFramebuffer(const DeviceLayout& layout, std::uint32_t pid, std::uint32_t colour,
                      int width, int height) {
    std::filesystem::create_directories(layout.Run());
    std::ofstream out(layout.Run() / FramebufferFileName(pid), std::ios::binary);
    const std::uint32_t header[4] = {kFramebufferMagic, std::uint32_t(width), std::uint32_t(height),
                                     1};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    // The top byte is not part of the colour: the screen drops it.
    std::vector<std::uint32_t> pixels(std::size_t(width * height), colour | 0xFF000000u);
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size() * 4));
}

// Each shown window shows its own program's picture, the front one over the
// back one; where no window is, the desktop; a program without a framebuffer
// adds nothing. The stamp changes with the windows.
TEST_F(ScreenTest, WindowsOfSeveralProgramsAreComposedBackToFront) {
    DeviceLayout layout{dir_};
    WriteFramebuffer(layout, 10, 0x0000FF, 240, 320);
    WriteFramebuffer(layout, 11, 0x00FF00, 240, 320);
    Screen screen(layout, 240, 320);
    ScreenInputs in;
    in.pid = 11;
    in.layers = {{10, {0, 26, 240, 294}},    // a full-screen window behind
                 {11, {40, 100, 200, 180}},  // a box of another program in front
                 {12, {0, 0, 10, 10}}};      // a program with no picture
    std::uint64_t stamp = screen.Stamp(in);
    const platform::gdi::Surface& s = screen.Compose(in);
    EXPECT_EQ(s.At(5, 150), 0x0000FFu);
    EXPECT_EQ(s.At(100, 150), 0x00FF00u);
    EXPECT_EQ(s.At(199, 179), 0x00FF00u);
    EXPECT_EQ(s.At(200, 179), 0x0000FFu);
    EXPECT_EQ(s.At(100, 300), 0x2B4C80u) << "below the windows, the desktop";

    // The box goes: the window behind shows where it was.
    in.layers.pop_back();
    in.layers.pop_back();
    EXPECT_NE(screen.Stamp(in), stamp);
    EXPECT_EQ(screen.Compose(in).At(100, 150), 0x0000FFu);
}

// A notice and the keypad's padlock are drawn over the picture, and each
// changes the stamp: a screen that waits for a change sees them come and go.
TEST_F(ScreenTest, ANoticeAndThePadlockShowOverThePictureAndChangeTheStamp) {
    DeviceLayout layout{dir_};
    WriteFramebuffer(layout, 10, 0x0000FF, 240, 320);
    Screen screen(layout, 240, 320);
    ScreenInputs in;
    in.pid = 10;
    in.layers = {{10, {0, 0, 240, 320}}};
    auto copy = [&] {
        return std::vector<platform::gdi::Pixel>(screen.Compose(in).Row(0),
                                                 screen.Compose(in).Row(0) + 240 * 320);
    };
    std::uint64_t plain = screen.Stamp(in);
    std::vector<platform::gdi::Pixel> before = copy();
    EXPECT_EQ(before[160 * 240 + 16], 0x0000FFu);

    in.notice = ScreenNotice{u"Ringer volume", u"", 4, 5};
    std::uint64_t shown = screen.Stamp(in);
    EXPECT_NE(shown, plain);
    EXPECT_EQ(screen.Compose(in).At(16, 160), 0x202830u) << "the notice's box";
    in.notice->level = 3;
    EXPECT_NE(screen.Stamp(in), shown) << "another level is another picture";
    in.notice.reset();
    EXPECT_EQ(screen.Stamp(in), plain);
    EXPECT_EQ(copy(), before) << "a notice that went leaves no trace";

    in.bar.keypadLocked = true;
    EXPECT_NE(screen.Stamp(in), plain);
    std::vector<platform::gdi::Pixel> locked = copy();
    EXPECT_NE(locked, before) << "no padlock";
    // The padlock is on the status bar only.
    EXPECT_TRUE(std::equal(locked.begin() + 40 * 240, locked.end(), before.begin() + 40 * 240));
}

}  // namespace
}  // namespace hw::host

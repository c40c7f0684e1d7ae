// The screen's wait cursors without a host: which programs show one.
#include "screen.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hw::host

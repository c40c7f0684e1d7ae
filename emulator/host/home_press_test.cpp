// Home and End going home: the window that got the press gets its release,
// and the home screen comes forward only after it.
#include "home_press.h"

#include <gtest/gtest.h>

#include <vector>

namespace hw::host {
namespace {

// These key codes only need to differ from each other, because HomePress keeps held presses keyed
// by them.
constexpr std::uint32_t kVkHome = 0x5B, kVkEnd = 0x73, kVkA = 0x41;
// Distinct nonzero window handles used as focus windows; 0 stands for no window in front.
constexpr std::uint64_t kProgram = 0x10010, kHomeScreen = 0x10020, kOther = 0x10030;

// Builds a key-down with the given repeat count. home says whether this press should go home;
// repeats pass false, so the test shows that they follow the remembered press.
Key Press(std::uint32_t vk, bool home, std::uint32_t repeat = 0) {
    Key key{vk, true, repeat, false};
    key.home = home;
    return key;
}
// A release carries no home mark of its own; HomePress decides from the press it remembered.
Key Release(std::uint32_t vk) {
    return Key{vk, false, 0, false};
}

TEST(HomePress, TheWindowThatGotThePressGetsItsReleaseAndThenTheHomeScreenComes) {
    // focus is the input to Deliver; window and home are what Deliver is expected to return.
    struct Step {
        Key key;
        std::uint64_t focus;   // the focus window when the key comes
        std::uint64_t window;  // where it goes
        bool home;
    };
    struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a home press, the front changing before its release",
         {{Press(kVkEnd, true), kProgram, kProgram, false},
          {Release(kVkEnd), kHomeScreen, kProgram, true}}},
        {"held: its auto-repeat goes the same way",
         {{Press(kVkHome, true), kProgram, kProgram, false},
          {Press(kVkHome, false, 1), kOther, kProgram, false},
          {Release(kVkHome), kOther, kProgram, true}}},
        {"the next release of the key is a key like any other",
         {{Press(kVkEnd, true), kProgram, kProgram, false},
          {Release(kVkEnd), kProgram, kProgram, true},
          {Release(kVkEnd), kHomeScreen, kHomeScreen, false}}},
        {"a press that does not go home (a call was there) forgets one whose release never came",
         {{Press(kVkEnd, true), kProgram, kProgram, false},
          {Press(kVkEnd, false), kOther, kOther, false},
          {Release(kVkEnd), kOther, kOther, false}}},
        {"other keys go to the focus window meanwhile",
         {{Press(kVkEnd, true), kProgram, kProgram, false},
          {Press(kVkA, false), kOther, kOther, false},
          {Release(kVkA), kOther, kOther, false},
          {Release(kVkEnd), kOther, kProgram, true}}},
        {"with no window in front the release still goes home",
         {{Press(kVkHome, true), 0, 0, false}, {Release(kVkHome), kProgram, 0, true}}},
    };
    // Each case starts with a fresh HomePress so no held press carries over between cases; the
    // step index in a failure names the step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HomePress presses;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            HomePress::Delivery to = presses.Deliver(s.key, s.focus);
            EXPECT_EQ(to.window, s.window) << "step " << i;
            EXPECT_EQ(to.home, s.home) << "step " << i;
        }
    }
}

}  // namespace
}  // namespace hw::host

/*
 * Table-driven checks of ring-level stepping at the edges of the range and of how the power key
 * classifies presses, with each event sequence fed through a fresh PowerKey.
 */
#include "device_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace hw::host {
namespace {

TEST(RingLevel, AVolumeKeyStepsOneLevelWithinZeroToFive) {
    struct Case {
        std::uint32_t level;
        bool up;
        std::uint32_t next;
    };
    // The last case starts above the range: 9 counts as 5, so one step down gives 4.
    const Case cases[] = {
        {3, true, 4},  {4, true, 5},  {5, true, 5}, {3, false, 2},
        {1, false, 0}, {0, false, 0}, {0, true, 1}, {9, false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepRingLevel(c.level, c.up), c.next) << c.level << (c.up ? " up" : " down");
}

struct KeyEvent {
    bool down;
    std::uint32_t repeat;
};

using Press = PowerKey::Press;

// What the presses of `events`, one after another, amounted to.
std::vector<Press> Presses(const std::vector<KeyEvent>& events) {
    // Nones are dropped, so each case lists only the presses that were decided, in order.
    PowerKey key;
    std::vector<Press> out;
    for (const KeyEvent& e : events)
        if (Press p = key.Key(e.down, e.repeat); p != Press::None) out.push_back(p);
    return out;
}

TEST(PowerKeyPress, IsShortWhenLetGoBeforeASecondAndLongOnceHeldThatLong) {
    struct Case {
        const char* what;
        std::vector<KeyEvent> events;
        std::vector<Press> presses;
    };
    // Key compares the repeat count only with kLongPressRepeat, so a sequence may skip counts;
    // repeats with no first down leave nothing held and give no press.
    const Case cases[] = {
        {"a tap", {{true, 0}, {false, 0}}, {Press::Short}},
        {"held half a second", {{true, 0}, {true, 1}, {true, 5}, {false, 0}}, {Press::Short}},
        {"held a second", {{true, 0}, {true, 6}, {false, 0}}, {Press::Long}},
        {"held two seconds",
         {{true, 0}, {true, 6}, {true, 7}, {true, 15}, {false, 0}},
         {Press::Long}},
        {"two taps", {{true, 0}, {false, 0}, {true, 0}, {false, 0}}, {Press::Short, Press::Short}},
        {"a long press, then a tap",
         {{true, 0}, {true, 6}, {false, 0}, {true, 0}, {false, 0}},
         {Press::Long, Press::Short}},
        {"an up alone", {{false, 0}}, {}},
        {"repeats without their first press", {{true, 7}, {true, 8}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Presses(c.events), c.presses) << c.what;
}

}  // namespace
}  // namespace hw::host

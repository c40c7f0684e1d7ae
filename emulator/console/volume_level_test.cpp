#include "volume_level.h"

#include <gtest/gtest.h>

namespace hw::console {
namespace {

TEST(VolumeLevelTest, ShowsTheNearestOfTheSixLevels) {
    struct Case {
        std::uint32_t volume;
        std::uint32_t level;
    } cases[] = {
        {0x00000000, 0},
        {0x33333333, 1},
        {0x66666666, 2},
        {0x99999999, 3},
        {0xCCCCCCCC, 4},
        {0xFFFFFFFF, 5},
        {0x00001998, 0},
        {0x0000199A, 1},
        {0x0000FFFF, 5},  // the left channel
                          // alone
        {0x99990000, 3},  // the right channel alone
        {0x33339999, 3},  // the louder one counts
    };
    for (const Case& c : cases) EXPECT_EQ(VolumeLevel(c.volume), c.level) << std::hex << c.volume;
}

}  // namespace
}  // namespace hw::console

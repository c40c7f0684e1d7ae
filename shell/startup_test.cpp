/*
 * Checks two small tables of the program. ResourceLanguage must map each device UI language to the
 * language of a resource file it has, and set the Russian flag only for 0x0419. AnnouncementVolume
 * must choose a volume from the tens digit of an option number, and TimedAnnouncementOptions must
 * give fixed option counts for its two flags.
 */
#include "startup.h"

#include <gtest/gtest.h>

#include "announcements.h"
#include "main_window.h"

namespace {

TEST(ResourceLanguageTest, EachUiLanguageFindsItsResourceLanguage) {
    struct Case {
        WORD ui;
        WORD resource;
        bool russian;
    };
    const Case cases[] = {
        {0x0409, 0x0409, false}, {0x0809, 0x0409, false},  // English variants
        {0x0411, 0x0409, false},                           // Japanese: no file of its own
        {0x0404, 0x0804, false}, {0x1404, 0x0804, false},  // Chinese variants
        {0x0405, 0x0405, false}, {0x0407, 0x0407, false}, {0x1407, 0x0407, false},
        {0x040A, 0x040A, false}, {0x500A, 0x040A, false}, {0x540A, 0x0409, false},
        {0x040C, 0x040C, false}, {0x100C, 0x040C, false}, {0x1C0C, 0x0409, false},
        {0x0410, 0x0410, false}, {0x0810, 0x0410, false}, {0x0419, 0x0419, true},
        {0x0819, 0x0409, false},
    };
    for (const Case& c : cases) {
        // Starting the flag at the opposite of the expected value proves that ResourceLanguage
        // writes it in every case, false included, and does not just leave it as it was.
        bool russian = !c.russian;
        EXPECT_EQ(ResourceLanguage(c.ui, &russian), c.resource) << std::hex << c.ui;
        EXPECT_EQ(russian, c.russian) << std::hex << c.ui;
    }
}

TEST(AnnouncementTest, TheTensDigitOfTheOptionNumberChoosesTheVolume) {
    struct Case {
        int number;
        bool sets;
        DWORD volume;
    };
    // A tens digit of zero (0, 305) sets nothing; otherwise the digit picks the volume, so 41 has
    // digit 4 and gets 0xCCCCCCCC, and 350 has digit 5 and gets 0xFFFFFFFF.
    const Case cases[] = {
        {0, false, 0},           {305, false, 0},        {10, true, 0x33333333},
        {350, true, 0xFFFFFFFF}, {41, true, 0xCCCCCCCC}, {260, true, 0x99999999},
        {91, true, 0x99999999},
    };
    for (const Case& c : cases) {
        DWORD volume = 0;
        EXPECT_EQ(AnnouncementVolume(c.number, volume), c.sets) << c.number;
        if (c.sets) {
            EXPECT_EQ(volume, c.volume) << c.number;
        }
    }
    EXPECT_EQ(TimedAnnouncementOptions(false, false), 8u);
    EXPECT_EQ(TimedAnnouncementOptions(true, true), 11u);
    EXPECT_EQ(TimedAnnouncementOptions(false, true), 10u);
}

}  // namespace

/*
 * Checks that codes built from kind, part and counter decode back into each field, slot and end
 * flag. It also checks that the hourly triggers share one part except the last, and that the
 * argument text is plain unsigned decimal.
 */
#include "event_code.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EventCodeTest, BuildsAndDecodesEveryPart) {
    struct Case {
        int kind, part, counter;
        EventCode code;
        int slot;
        bool isEnd;
    };
    // Worked row: kind 10, part 44, counter 3 gives 0xA | 0x2C0 | 0x30000 = 0x302CA, slot 44 / 2 =
    // 22, and an even part, so it is a begin.
    const Case cases[] = {
        {1, 0, 0, 1, 0, false},             // flight mode begins in slot 0
        {1, 1, 0, 17, 0, true},             // ... and ends
        {10, 44, 3, 0x302CA, 22, false},    // alarm in slot 22, third repetition
        {11, 45, 255, 0xFF02DB, 22, true},  // highest counter
        {4, 46, 0, 0x2E4, 23, false},       // calendar task
        {0, 48, 0, kCodeTimeChanged, 24, false},
        {0, 49, 0, kCodeHourly, 24, true},
        {0, 50, 0, kCodeHourlyLast, 25, false},
    };
    // For parts 48 to 50 the slot and end columns only pin the arithmetic, for example part 49
    // reads as slot 24, end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(BuildEventCode(c.kind, c.part, c.counter), c.code);
        EXPECT_EQ(EventCodeKind(c.code), c.kind);
        EXPECT_EQ(EventCodePart(c.code), c.part);
        EXPECT_EQ(EventCodeCounter(c.code), c.counter);
        EXPECT_EQ(EventCodeSlot(c.code), c.slot);
        EXPECT_EQ(EventCodeIsEnd(c.code), c.isEnd);
    }
}

TEST(EventCodeTest, HourlyTriggersShareOnePartButTheLast) {
    EXPECT_EQ(EventPartOf(0), 0);
    EXPECT_EQ(EventPartOf(kEventTimeChanged), kPartTimeChanged);
    for (int event = kEventFirstHourly; event < kEventLastHourly; ++event)
        EXPECT_EQ(EventPartOf(event), kPartHourly) << event;
    EXPECT_EQ(EventPartOf(kEventLastHourly), kPartHourlyLast);
}

TEST(EventCodeTest, ArgumentTextIsUnsignedDecimal) {
    WCHAR text[16];
    // All 24 field bits are set, so the code is 0xFFFFFF = 16777215, which is eight characters.
    EXPECT_EQ(FormatEventCode(BuildEventCode(15, 4095, 255), text), 8);
    EXPECT_EQ(std::u16string(text), u"16777215");
    FormatEventCode(BuildEventCode(1, 0, 0), text);
    EXPECT_EQ(std::u16string(text), u"1");
}

}  // namespace

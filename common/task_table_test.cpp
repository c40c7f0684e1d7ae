/*
 * Checks that a reset clears every field and text and leaves empty daily slots, that text copies
 * are separate buffers with an empty text kept empty, and how start times and weekday bits decode.
 */
#include "task_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(TaskTableTest, ResetMakesEveryByteZeroThenEmptyDailySlots) {
    TaskTable table;
    // Zeroed first because ResetTaskTable frees whatever the text pointers hold.
    memset(&table, 0, sizeof table);
    table.slots[3].kind = 9;
    table.slots[3].extra = 77;
    table.slots[3].text1 = CopyTaskText(u"prelude.wav");
    table.slots[23].year = 2027;
    ResetTaskTable(table);  // also releases slot 3's text (the sanitizer build checks)
    for (const TaskRecord& r : table.slots) {
        EXPECT_EQ(r.kind, TaskKindEmpty);
        EXPECT_EQ(r.flags, kRuleDaily);
        EXPECT_EQ(r.endKind, 0);
        EXPECT_EQ(r.startTime | r.endHour | r.endMinute | r.weekdays | r.year | r.month | r.day, 0);
        EXPECT_EQ(r.extra, 0u);
        EXPECT_EQ(r.text1, nullptr);
        EXPECT_EQ(r.text2, nullptr);
    }
}

TEST(TaskTableTest, TextCopiesAreOwnAndEmptyStaysEmpty) {
    const WCHAR source[] = u"+4915112345678";
    WCHAR* copy = CopyTaskText(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(std::u16string(copy), source);
    WCHAR* empty = CopyTaskText(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(CopyTaskText(nullptr), nullptr);

    TaskRecord r{};
    r.text1 = copy;
    // The replaced copy is freed here, so only `empty` is left for the release below.
    ReplaceTaskText(&r.text1, empty);
    EXPECT_EQ(r.text1, empty);
    ReleaseTaskTexts(r);
    EXPECT_EQ(r.text1, nullptr);
}

TEST(TaskTableTest, TimesAndWeekdaysReadAsDocumented) {
    TaskRecord r{};
    r.startTime = 0x1705;
    EXPECT_EQ(HIBYTE(r.startTime), 23);
    EXPECT_EQ(LOBYTE(r.startTime), 5);
    // Bit n is the day whose (7 - dayOfWeek) mod 7 is n: 0x41 is Sunday and Monday.
    r.weekdays = 0x41;
    for (int dayOfWeek = 0; dayOfWeek < 7; ++dayOfWeek) {
        // dayOfWeek counts from Sunday as 0: Sunday maps to bit 0, Monday (1) to bit 6 and
        // Saturday (6) to bit 1, so 0x41 selects exactly Sunday and Monday.
        bool selected = (r.weekdays >> ((7 - dayOfWeek) % 7)) & 1;
        EXPECT_EQ(selected, dayOfWeek == 0 || dayOfWeek == 1) << dayOfWeek;
    }
}

}  // namespace

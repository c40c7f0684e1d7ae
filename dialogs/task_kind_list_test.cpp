// The editor's kind list: its order, both directions of the mapping, the
// pictures of each kind and which slots count as inactive.
#include "task_kind_list.h"

#include <gtest/gtest.h>

#include "string_ids.h"

namespace {

// One row per kind value: the entry it should land on, and the pictures expected with both radio
// flags TRUE and with both FALSE. The rows for 16 and -1 cover numbers outside the kinds.
struct KindCase {
    LONG kind;
    int entry;
    SlotPictures withRadios;
    SlotPictures withoutRadios;
};

// The list as the user sees it, top to bottom; kinds 3, 6 and 7 have no entry.
const KindCase kKinds[] = {
    {TaskKindPowerOff, 0, {0, kNoPicture}, {0, kNoPicture}},
    {TaskKindFlightMode, 1, {2, 1}, {2, 1}},
    {TaskKindForwarding, 2, {4, 3}, {4, 3}},
    {TaskKindNormal, -1, {kNoPicture, kNoPicture}, {kNoPicture, kNoPicture}},
    {TaskKindSilent, 3, {6, 5}, {6, 5}},
    {TaskKindVibrate, 4, {7, 5}, {7, 5}},
    {TaskKindLoud, -1, {kNoPicture, kNoPicture}, {kNoPicture, kNoPicture}},
    {TaskKindAutomatic, -1, {kNoPicture, kNoPicture}, {kNoPicture, kNoPicture}},
    {TaskKindReset, 5, {10, kNoPicture}, {10, kNoPicture}},
    {TaskKindAnnouncement, 6, {11, 13}, {11, 13}},
    {TaskKindAlarm, 7, {12, kNoPicture}, {12, kNoPicture}},
    {TaskKindOpenFile, 8, {14, kNoPicture}, {14, kNoPicture}},
    {TaskKindBluetooth, 9, {16, 15}, {kNoPicture, kNoPicture}},
    {TaskKindWifi, 10, {18, 17}, {kNoPicture, kNoPicture}},
    {TaskKindScreening, 11, {20, 19}, {kNoPicture, kNoPicture}},
    {TaskKindEmpty, 12, {kNoPicture, kNoPicture}, {kNoPicture, kNoPicture}},
    {16, -1, {kNoPicture, kNoPicture}, {kNoPicture, kNoPicture}},
    {-1, -1, {kNoPicture, kNoPicture}, {kNoPicture, kNoPicture}},
};

TEST(TaskKindListTest, EntryOfEachKindAndBack) {
    for (const KindCase& c : kKinds) {
        EXPECT_EQ(KindEntryFromKind(c.kind), c.entry) << "kind " << c.kind;
        // The round trip is checked only for offered kinds, since -1 has no kind to come back to.
        if (c.entry >= 0) {
            EXPECT_EQ(KindFromKindEntry(c.entry), c.kind) << "entry " << c.entry;
        }
    }
    // 13 and -1 lie just outside the entries 0..12, so both fall back to the empty kind.
    EXPECT_EQ(KindFromKindEntry(13), TaskKindEmpty);
    EXPECT_EQ(KindFromKindEntry(-1), TaskKindEmpty);
}

TEST(TaskKindListTest, PicturesOfEachKindWithAndWithoutRadios) {
    for (const KindCase& c : kKinds) {
        TaskRecord record{};
        record.kind = c.kind;
        // With end kind Normal (3), Silent and Vibrate end on picture 3 + 2 = 5, which the table
        // expects for both.
        record.endKind = TaskKindNormal;
        SlotPictures with = PicturesOfSlot(record, TRUE, TRUE);
        SlotPictures without = PicturesOfSlot(record, FALSE, FALSE);
        EXPECT_EQ(with.start, c.withRadios.start) << "kind " << c.kind;
        EXPECT_EQ(with.end, c.withRadios.end) << "kind " << c.kind;
        // Screening does not depend on a radio.
        if (c.kind == TaskKindScreening) continue;
        EXPECT_EQ(without.start, c.withoutRadios.start) << "kind " << c.kind;
        EXPECT_EQ(without.end, c.withoutRadios.end) << "kind " << c.kind;
    }
}

// Each row traces endKind + 2: Empty 15 gives 17, which is still inside the 21 pictures. 19 gives
// 21, which equals kSlotPictures, and -3 gives -1, so both show none.
TEST(TaskKindListTest, RingProfilesEndWithTheirEndKindsPicture) {
    struct {
        LONG endKind;
        int picture;
    } const cases[] = {{TaskKindNormal, 5},    {TaskKindSilent, 6}, {TaskKindLoud, 8},
                       {TaskKindAutomatic, 9}, {TaskKindEmpty, 17}, {19, kNoPicture},
                       {-3, kNoPicture}};
    for (const auto& c : cases) {
        TaskRecord record{};
        record.kind = TaskKindVibrate;
        record.endKind = c.endKind;
        EXPECT_EQ(PicturesOfSlot(record, TRUE, TRUE).end, c.picture) << "end kind " << c.endKind;
    }
}

// Each radio kind is checked with only the other radio missing, to show that a flag affects its
// own kind alone. Power off with both radios missing stays active.
TEST(TaskKindListTest, InactiveSlots) {
    struct {
        LONG kind;
        BOOL bluetooth;
        BOOL wifi;
        bool inactive;
    } const cases[] = {
        {TaskKindEmpty, TRUE, TRUE, true},       {TaskKindBluetooth, FALSE, TRUE, true},
        {TaskKindBluetooth, TRUE, FALSE, false}, {TaskKindWifi, TRUE, FALSE, true},
        {TaskKindWifi, FALSE, TRUE, false},      {TaskKindPowerOff, FALSE, FALSE, false},
    };
    for (const auto& c : cases) {
        TaskRecord record{};
        record.kind = c.kind;
        EXPECT_EQ(IsInactiveSlot(record, c.bluetooth, c.wifi), c.inactive) << "kind " << c.kind;
    }
}

// Spot-checks both ends of the list and entry 7, whose text id is the alarm's.
TEST(TaskKindListTest, TextsAreTheKindNames) {
    EXPECT_EQ(KindEntryTextId(0), UINT(IDS_KIND_POWER_OFF));
    EXPECT_EQ(KindEntryTextId(3), UINT(IDS_KIND_SILENT));
    EXPECT_EQ(KindEntryTextId(7), UINT(IDS_ALARM_TEXT));
    EXPECT_EQ(KindEntryTextId(12), UINT(IDS_KIND_EMPTY));
}

}  // namespace

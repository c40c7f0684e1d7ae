// The kind list of the task editor: thirteen entries in a fixed order (kinds 3,
// 6 and 7 are never offered), the pictures that stand for a kind's start and
// end, and which slots the editor treats as inactive. Every place that selects
// the entry of a kind, or the kind of an entry, goes through these two
// functions, so that the order is written down once.
#pragma once

#include "task_table.h"
#include "windows.h"

inline constexpr int kKindEntries = 13;
// No picture (the slot's picture control and its time picker are hidden).
inline constexpr int kNoPicture = -1;
// Pictures are bitmaps 108 + n of the program, n 0..20.
inline constexpr int kSlotPictures = 21;

// The entry of `kind`, or -1 for a kind the list does not offer (3, 6, 7, and
// numbers outside 0..15 that a damaged file may carry).
int KindEntryFromKind(LONG kind);
// The kind of entry `entry` 0..12, or TaskKindEmpty outside the list.
LONG KindFromKindEntry(int entry);
// The string id of entry `entry`'s text.
UINT KindEntryTextId(int entry);

// The pictures of a record: start and end, each 0..20 or kNoPicture. Ring
// profiles end with the picture of their end kind (endKind + 2); a radio kind
// whose radio the device lacks shows none.
struct SlotPictures {
    int start;
    int end;
};
SlotPictures PicturesOfSlot(const TaskRecord& record, BOOL bluetooth, BOOL wifi);

// Empty, or a radio window the device has no radio for: the editor offers no
// date rule for it.
bool IsInactiveSlot(const TaskRecord& record, BOOL bluetooth, BOOL wifi);

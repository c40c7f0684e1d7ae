/*
 * Maps between task kinds and the thirteen entries of the editor's kind list by arithmetic rather
 * than a table lookup, gives each entry's string id, and picks the start and end pictures of a
 * record. Both the pictures and the inactive test take the device's Bluetooth and Wi-Fi flags, so
 * a radio kind whose radio is missing shows no pictures and counts as inactive.
 */
#include "task_kind_list.h"

#include "string_ids.h"

namespace {

// The kinds in entry order, the same order that the arithmetic in the two mapping functions below
// produces.
constexpr LONG kEntryKinds[kKindEntries] = {
    TaskKindPowerOff, TaskKindFlightMode,   TaskKindForwarding, TaskKindSilent,   TaskKindVibrate,
    TaskKindReset,    TaskKindAnnouncement, TaskKindAlarm,      TaskKindOpenFile, TaskKindBluetooth,
    TaskKindWifi,     TaskKindScreening,    TaskKindEmpty,
};

// Indexed by entry; entry 7 takes the alarm's text id rather than an IDS_KIND_ one.
constexpr UINT kEntryTexts[kKindEntries] = {
    IDS_KIND_POWER_OFF, IDS_KIND_FLIGHT_MODE, IDS_KIND_FORWARDING,   IDS_KIND_SILENT,
    IDS_KIND_VIBRATE,   IDS_KIND_RESET,       IDS_KIND_ANNOUNCEMENT, IDS_ALARM_TEXT,
    IDS_KIND_OPEN_FILE, IDS_KIND_BLUETOOTH,   IDS_KIND_WIFI,         IDS_KIND_SCREENING,
    IDS_KIND_EMPTY,
};

}  // namespace

int KindEntryFromKind(LONG kind) {
    if (!IsTaskKind(kind) || kind == TaskKindNormal || kind == TaskKindLoud ||
        kind == TaskKindAutomatic)
        return -1;
    // Kinds 3, 6 and 7 drop out of the numbering: Silent 4 becomes 3, Vibrate 5 becomes 4, and
    // each kind from Reset 8 on moves down three, so Reset 8 becomes 5 and Empty 15 becomes 12.
    return int(kind) - (kind == TaskKindSilent) - (kind == TaskKindVibrate) -
           3 * (kind >= TaskKindReset);
}

LONG KindFromKindEntry(int entry) {
    if (entry < 0 || entry >= kKindEntries) return TaskKindEmpty;
    // This reverses the arithmetic above: entry 3 gives 4, entry 4 gives 5, entry 5 gives 8 and
    // entry 12 gives 15.
    return entry + (entry == 3) + (entry == 4) + 3 * (entry >= 5);
}

UINT KindEntryTextId(int entry) {
    return entry >= 0 && entry < kKindEntries ? kEntryTexts[entry] : IDS_KIND_EMPTY;
}

SlotPictures PicturesOfSlot(const TaskRecord& record, BOOL bluetooth, BOOL wifi) {
    auto ringEnd = [&record] {
        // The end kind is normally 3 (picture 5, the loudspeaker with waves);
        // one that points outside the pictures shows none.
        LONG picture = record.endKind + 2;
        return picture >= 0 && picture < kSlotPictures ? int(picture) : kNoPicture;
    };
    switch (record.kind) {
        case TaskKindPowerOff:
            return {0, kNoPicture};
        case TaskKindFlightMode:
            return {2, 1};
        case TaskKindForwarding:
            return {4, 3};
        case TaskKindSilent:
            return {6, ringEnd()};
        case TaskKindVibrate:
            return {7, ringEnd()};
        case TaskKindReset:
            return {10, kNoPicture};
        case TaskKindAnnouncement:
            return {11, 13};
        case TaskKindAlarm:
            return {12, kNoPicture};
        case TaskKindOpenFile:
            return {14, kNoPicture};
        case TaskKindBluetooth:
            return bluetooth ? SlotPictures{16, 15} : SlotPictures{kNoPicture, kNoPicture};
        case TaskKindWifi:
            return wifi ? SlotPictures{18, 17} : SlotPictures{kNoPicture, kNoPicture};
        case TaskKindScreening:
            return {20, 19};
        default:
            return {kNoPicture, kNoPicture};
    }
}

// Each radio kind looks only at its own flag, so a Bluetooth slot stays active on a device without
// Wi-Fi.
bool IsInactiveSlot(const TaskRecord& record, BOOL bluetooth, BOOL wifi) {
    return record.kind == TaskKindEmpty || (record.kind == TaskKindBluetooth && !bluetooth) ||
           (record.kind == TaskKindWifi && !wifi);
}

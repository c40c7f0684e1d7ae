#include "day_view_layout.h"

#include <algorithm>
#include <cstdlib>

#include "picture_ids.h"

DayViewLayout DayViewLayoutFor(int screenHeight, int clientHeight, bool wide) {
    DayViewLayout layout{};
    layout.rowHeight = wide ? 20 : 19;
    if (screenHeight == 800)
        layout.rowsPerPage = 24;
    else if (screenHeight == 480)
        layout.rowsPerPage = 20;
    else if (screenHeight == 400)
        layout.rowsPerPage = 16;
    else if (wide && screenHeight > 240)
        layout.rowsPerPage = 12;
    else
        layout.rowsPerPage = 8;
    // A 480-pixel screen has 376 pixels between its bars, room for 17 rows,
    // not 20; every other screen has room for the rows above. Row r (from 1)
    // ends with its separator line at r * rowHeight + kDayViewRowsTop.
    int fitting = (clientHeight - kDayViewRowsTop - 1) / layout.rowHeight;
    layout.rowsPerPage = std::clamp(fitting, 1, layout.rowsPerPage);
    // Pages follow from the rows: one for 24, two for 20, 17, 16 and 12, three
    // for 8.
    layout.lastPage = (kTaskTableSlots + layout.rowsPerPage - 1) / layout.rowsPerPage - 1;
    return layout;
}

int ClampedPage(const DayViewLayout& layout, int page) {
    return std::clamp(page, 0, layout.lastPage);
}

int FirstSlot(const DayViewLayout& layout, int page) {
    return ClampedPage(layout, page) * layout.rowsPerPage;
}

int RowsOnPage(const DayViewLayout& layout, int page) {
    return std::min(layout.rowsPerPage, kTaskTableSlots - FirstSlot(layout, page));
}

int LastSelectableRow(const DayViewLayout& layout, int page) {
    int rows = RowsOnPage(layout, page);
    return FirstSlot(layout, page) + rows == kTaskTableSlots ? rows - 1 : rows;
}

bool HasCalendarRow(const DayViewLayout& layout, int page) {
    return layout.lastPage > 0 && ClampedPage(layout, page) == layout.lastPage;
}

int RowAt(const DayViewLayout& layout, int y) {
    return (y - 1) / layout.rowHeight;
}

int SteppedSelection(int selection, int step, int last) {
    if (last < 1) return 0;
    int next = selection + step;
    if (next > last) return step > 0 ? 1 : last;
    if (next < 1) return last;
    return next;
}

DayViewColumns DayViewColumnsFor(int screenWidth, bool wide, int timeWidth, int yearWidth) {
    DayViewColumns c{};
    c.x0 = 9 * (wide ? 1 : 0) + 14;
    c.c1 = timeWidth + 18;
    // The smallest screens give the date a fixed width; the weekday marks
    // (seven at a 7-pixel pitch) fit it.
    c.c3 = screenWidth == 176 ? 53 : 2 * (yearWidth + 1);
    c.k = screenWidth - c.x0 - c.c1 - c.c3;
    return c;
}

StylusStroke ClassifyStroke(int anchorX, int anchorY, int x, int y) {
    int dy = std::abs(y - anchorY), dx = x - anchorX;
    // A stroke to the right brings the previous page back, one to the left
    // shows the next, like turning a sheet.
    if (dy < 10 && dx > 10) return StylusStroke::PreviousPage;
    if (dy < 10 && dx < -10) return StylusStroke::NextPage;
    if (dy < 2 && std::abs(dx) < 2) return StylusStroke::Tap;
    return StylusStroke::None;
}

namespace {

// The icon number of a task picture: bitmap IDB_TASK_ICON_FIRST + n is icon n.
constexpr int Icon(int bitmap) {
    return bitmap - IDB_TASK_ICON_FIRST;
}
// The ring profiles' icons stand in kind order, from the normal profile's on.
constexpr int RingProfileIcon(LONG kind) {
    return Icon(IDB_SPEAKER_WAVES) + int(kind - TaskKindNormal);
}

}  // namespace

RowPictures PicturesFor(const TaskRecord& task, bool bluetoothPresent, bool wifiPresent) {
    auto startAndEnd = [](int start, int end) {
        return RowPictures{RowLook::Task, start, end, MiddleText::None};
    };
    constexpr int kNoRadio = Icon(IDB_HANDSET);
    switch (task.kind) {
        case TaskKindPowerOff:
            return startAndEnd(Icon(IDB_POWER), -1);
        case TaskKindFlightMode:
            return startAndEnd(Icon(IDB_ANTENNA_CROSSED), Icon(IDB_ANTENNA_BARS));
        case TaskKindForwarding:
            return startAndEnd(Icon(IDB_HANDSET_FORWARD), Icon(IDB_HANDSET_BACK));
        case TaskKindSilent:
        case TaskKindVibrate: {
            // The end shows the profile the window returns to. The editor
            // always sets one; a value outside the icons shows no end at all.
            int end = RingProfileIcon(task.endKind);
            bool known = end >= 0 && end <= Icon(IDB_HANDSET_SHIELD);
            return startAndEnd(RingProfileIcon(task.kind), known ? end : -1);
        }
        case TaskKindReset:
            return startAndEnd(Icon(IDB_STARBURST), -1);
        case TaskKindAnnouncement:
            return startAndEnd(Icon(IDB_CLOCK_SOUND), Icon(IDB_CLOCK));
        case TaskKindAlarm:
            return RowPictures{RowLook::Task, Icon(IDB_BELL), -1, MiddleText::Text2};
        case TaskKindOpenFile:
            return RowPictures{RowLook::Task, Icon(IDB_PLAY), -1, MiddleText::Text1};
        case TaskKindBluetooth:
            return bluetoothPresent ? startAndEnd(Icon(IDB_BLUETOOTH), Icon(IDB_BLUETOOTH_CROSSED))
                                    : startAndEnd(kNoRadio, -1);
        case TaskKindWifi:
            return wifiPresent ? startAndEnd(Icon(IDB_MAST_CROSSED), Icon(IDB_MAST))
                               : startAndEnd(kNoRadio, -1);
        case TaskKindScreening:
            return startAndEnd(Icon(IDB_HANDSET_SHIELD), Icon(IDB_HANDSET));
        case TaskKindEmpty:
            return RowPictures{RowLook::Empty, -1, -1, MiddleText::None};
    }
    return RowPictures{};
}

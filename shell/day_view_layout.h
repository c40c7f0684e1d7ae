// The day view's arithmetic, apart from any drawing: how the 24 slots fall
// into pages for a screen, where the columns stand, which rows can be
// selected, what a stylus stroke means and which pictures a slot's row shows.
// day_view.cpp paints and handles input with these.
#pragma once

#include "task_table.h"

// The rows begin below the header's two lines at y = 20 and 21.
constexpr int kDayViewRowsTop = 22;

// How the slots fall into pages on a screen of a given height.
struct DayViewLayout {
    int rowHeight;    // 19, or 20 on a wide screen
    int rowsPerPage;  // N: rows of the first page
    int lastPage;     // index of the page that ends with the calendar slot
};

// The layout by screen height: all 24 slots on an 800-pixel screen, 20 and 16
// on the first page of a 480 and a 400-pixel one, 12 a page on other wide
// screens taller than 240, else 8; but never more rows than the window's
// client area (between the status bar and the soft-key bar) shows whole,
// separator line included, so that no row can be selected unseen.
DayViewLayout DayViewLayoutFor(int screenHeight, int clientHeight, bool wide);
// The page clamped into the layout's pages: a page left over from a layout
// with more pages (the screen turned) becomes the last one.
int ClampedPage(const DayViewLayout& layout, int page);
// F: the slot in the first row of `page`.
int FirstSlot(const DayViewLayout& layout, int page);
// The rows `page` shows: N, or the slots that are left on the last page.
int RowsOnPage(const DayViewLayout& layout, int page);
// L: the last row that can be selected on `page` (rows count from 1). The
// calendar slot's row never can.
int LastSelectableRow(const DayViewLayout& layout, int page);
// The page ends with the calendar slot and its row takes the calendar's
// column layout. An 800-pixel screen shows everything on one page and keeps
// the ordinary columns.
bool HasCalendarRow(const DayViewLayout& layout, int page);
// The 1-based row the stylus hits at client y; rows outside the page come out
// as they are, callers check them.
int RowAt(const DayViewLayout& layout, int y);
// The selection after an up (step -1) or down (step +1) key: from no
// selection (0) down goes to the first row and up to `last`; past either end
// it wraps round.
int SteppedSelection(int selection, int step, int last);

// Column geometry in pixels, from the screen width and the widths of "00:00"
// and "0000" in the window's font.
struct DayViewColumns {
    int x0;  // number column width and start column's left edge
    int c1;  // start column width
    int k;   // middle column width
    int c3;  // date column width
    int Middle() const { return x0 + c1; }
    int Date() const { return x0 + c1 + k; }
};
DayViewColumns DayViewColumnsFor(int screenWidth, bool wide, int timeWidth, int yearWidth);

// What a stylus stroke from its anchor to where it was lifted means.
enum class StylusStroke { None, PreviousPage, NextPage, Tap };
StylusStroke ClassifyStroke(int anchorX, int anchorY, int x, int y);

// What a slot's row shows in its start and middle columns.
enum class RowLook {
    Blank,  // kinds 3, 6, 7 and unknown kinds: nothing but the separator
    Empty,  // kind 15: "----" in both columns
    Task,   // icons and times
};
enum class MiddleText { None, Text1, Text2 };
struct RowPictures {
    RowLook look = RowLook::Blank;
    int startIcon = -1;                  // icon n (bitmap 108 + n), -1 for none
    int endIcon = -1;                    // -1: no end action
    MiddleText text = MiddleText::None;  // a text in the middle column instead
};
RowPictures PicturesFor(const TaskRecord& task, bool bluetoothPresent, bool wifiPresent);

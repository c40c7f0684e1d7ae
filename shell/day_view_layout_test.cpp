// The day view's arithmetic: pages by screen, columns, strokes, the selection
// and the pictures of each kind, as tables of cases.
#include "day_view_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PageCase {
    int page;
    int first;      // F
    int rows;       // rows shown
    int last;       // L, the last selectable row
    bool calendar;  // the page ends with the calendar row's layout
};

struct ScreenCase {
    int width, height;
    int clientHeight;  // between the status bar and the soft-key bar
    int rowHeight, rowsPerPage, lastPage;
    std::vector<PageCase> pages;
};

TEST(DayViewLayout, PagesFollowTheScreen) {
    const ScreenCase cases[] = {
        // Three pages of eight; the calendar row cannot be selected.
        {176, 220, 182, 19, 8, 2, {{0, 0, 8, 8, false}, {1, 8, 8, 8, false}, {2, 16, 8, 7, true}}},
        {240, 320, 268, 20, 12, 1, {{0, 0, 12, 12, false}, {1, 12, 12, 11, true}}},
        // Landscape: wide, but not taller than 240.
        {320, 240, 188, 20, 8, 2, {{0, 0, 8, 8, false}, {1, 8, 8, 8, false}, {2, 16, 8, 7, true}}},
        {480, 640, 536, 20, 12, 1, {{0, 0, 12, 12, false}, {1, 12, 12, 11, true}}},
        // Everything on one page, with the ordinary columns.
        {480, 800, 696, 20, 24, 0, {{0, 0, 24, 23, false}}},
        // The second page shows only what is left.
        {240, 400, 348, 20, 16, 1, {{0, 0, 16, 16, false}, {1, 16, 8, 7, true}}},
        // 376 pixels between the bars hold 17 rows below the header, not 20.
        {480, 480, 376, 20, 17, 1, {{0, 0, 17, 17, false}, {1, 17, 7, 6, true}}},
        {640, 480, 376, 20, 17, 1, {{0, 0, 17, 17, false}, {1, 17, 7, 6, true}}},
        {800, 480, 376, 20, 17, 1, {{0, 0, 17, 17, false}, {1, 17, 7, 6, true}}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        DayViewLayout layout = DayViewLayoutFor(c.height, c.clientHeight, c.width >= 240);
        // The last row of the longest page ends, separator line included,
        // inside the client area.
        EXPECT_LE(c.rowsPerPage * c.rowHeight + kDayViewRowsTop, c.clientHeight - 1);
        EXPECT_EQ(layout.rowHeight, c.rowHeight);
        EXPECT_EQ(layout.rowsPerPage, c.rowsPerPage);
        EXPECT_EQ(layout.lastPage, c.lastPage);
        ASSERT_EQ(int(c.pages.size()), c.lastPage + 1);
        for (const PageCase& p : c.pages) {
            SCOPED_TRACE("page " + std::to_string(p.page));
            EXPECT_EQ(FirstSlot(layout, p.page), p.first);
            EXPECT_EQ(RowsOnPage(layout, p.page), p.rows);
            EXPECT_EQ(LastSelectableRow(layout, p.page), p.last);
            EXPECT_EQ(HasCalendarRow(layout, p.page), p.calendar);
        }
    }
}

// The rows by screen never grow with the room; they shrink to what the
// client area shows whole, down to one row.
TEST(DayViewLayout, RowsEndInsideTheClientArea) {
    struct Case {
        int height, clientHeight;
        bool wide;
        int rowsPerPage, lastPage;
    };
    const Case cases[] = {
        {480, 480, true, 20, 1},  // a full-screen window: the rows of the screen
        {480, 376, true, 17, 1},  // 17 rows end at y = 362
        {480, 363, true, 17, 1}, {480, 362, true, 16, 1},
        {640, 600, true, 12, 1},  // room to spare keeps 12
        {220, 175, false, 8, 2}, {220, 174, false, 7, 3},
        {320, 40, true, 1, 23},  {320, 0, true, 1, 23},
    };
    for (const Case& c : cases) {
        DayViewLayout layout = DayViewLayoutFor(c.height, c.clientHeight, c.wide);
        EXPECT_EQ(layout.rowsPerPage, c.rowsPerPage) << c.height << " " << c.clientHeight;
        EXPECT_EQ(layout.lastPage, c.lastPage) << c.height << " " << c.clientHeight;
    }
}

TEST(DayViewLayout, APageTheLayoutLacksBecomesItsLast) {
    // Page 2 of the landscape screen, after the screen turned upright.
    DayViewLayout upright = DayViewLayoutFor(320, 268, true);
    EXPECT_EQ(ClampedPage(upright, 2), 1);
    EXPECT_EQ(FirstSlot(upright, 2), 12);
    EXPECT_EQ(ClampedPage(DayViewLayoutFor(800, 696, true), 1), 0);
    EXPECT_EQ(ClampedPage(DayViewLayoutFor(220, 182, false), 2), 2);
    EXPECT_EQ(ClampedPage(DayViewLayoutFor(220, 182, false), -1), 0);
}

TEST(DayViewLayout, ColumnsFromTheScreenAndTheFont) {
    struct Case {
        int width;
        bool wide;
        int timeWidth, yearWidth;
        DayViewColumns expected;
    };
    const Case cases[] = {
        // The smallest screen has a date column of its own width.
        {176, false, 30, 24, {14, 48, 61, 53}},
        {176, false, 40, 33, {14, 58, 51, 53}},
        {240, true, 30, 24, {23, 48, 119, 50}},
        {480, true, 40, 33, {23, 58, 331, 68}},
    };
    for (const Case& c : cases) {
        DayViewColumns got = DayViewColumnsFor(c.width, c.wide, c.timeWidth, c.yearWidth);
        EXPECT_EQ(got.x0, c.expected.x0) << c.width;
        EXPECT_EQ(got.c1, c.expected.c1) << c.width;
        EXPECT_EQ(got.k, c.expected.k) << c.width;
        EXPECT_EQ(got.c3, c.expected.c3) << c.width;
        EXPECT_EQ(got.Date() + got.c3, c.width) << "the columns fill the screen";
    }
}

TEST(DayViewLayout, StylusStrokes) {
    struct Case {
        int dx, dy;
        StylusStroke expected;
    };
    const Case cases[] = {
        {-11, 0, StylusStroke::NextPage},    {-11, 9, StylusStroke::NextPage},
        {-11, -9, StylusStroke::NextPage},   {-11, 10, StylusStroke::None},
        {-10, 0, StylusStroke::None},        {-5, 0, StylusStroke::None},
        {11, 0, StylusStroke::PreviousPage}, {40, -3, StylusStroke::PreviousPage},
        {10, 0, StylusStroke::None},         {0, 0, StylusStroke::Tap},
        {1, -1, StylusStroke::Tap},          {-1, 1, StylusStroke::Tap},
        {2, 0, StylusStroke::None},          {0, 2, StylusStroke::None},
        {0, 30, StylusStroke::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyStroke(100, 50, 100 + c.dx, 50 + c.dy), c.expected)
            << "dx " << c.dx << " dy " << c.dy;
}

TEST(DayViewLayout, TheSelectionWrapsRound) {
    struct Case {
        int selection, step, last, expected;
    };
    const Case cases[] = {
        {0, 1, 8, 1},   // down from none: the first row
        {0, -1, 8, 8},  // up from none: the last selectable row
        {8, 1, 8, 1},  {1, -1, 8, 8}, {3, 1, 8, 4},
        {3, -1, 8, 2}, {0, -1, 7, 7},                 // the page that ends with the calendar row
        {7, 1, 7, 1},  {9, 1, 7, 1},  {9, -1, 7, 7},  // a selection left from a longer page
        {0, 1, 0, 0},  {0, -1, 0, 0},                 // nothing to select
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteppedSelection(c.selection, c.step, c.last), c.expected)
            << c.selection << " " << c.step << " " << c.last;
}

TEST(DayViewLayout, RowsUnderTheStylus) {
    DayViewLayout narrow = DayViewLayoutFor(220, 182, false),
                  wide = DayViewLayoutFor(320, 268, true);
    const struct {
        const DayViewLayout& layout;
        int y, row;
    } cases[] = {
        {narrow, 19, 0},  {narrow, 20, 1}, {narrow, 38, 1}, {narrow, 39, 2}, {narrow, 153, 8},
        {narrow, 172, 9}, {wide, 20, 0},   {wide, 21, 1},   {wide, 40, 1},   {wide, 41, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(RowAt(c.layout, c.y), c.row) << c.y;
}

TEST(DayViewLayout, PicturesOfEachKind) {
    struct Case {
        int kind, endKind;
        bool bluetooth, wifi;
        RowLook look;
        int start, end;
        MiddleText text;
    };
    const Case cases[] = {
        {0, 3, true, true, RowLook::Task, 0, -1, MiddleText::None},
        {1, 3, true, true, RowLook::Task, 2, 1, MiddleText::None},
        {2, 3, true, true, RowLook::Task, 4, 3, MiddleText::None},
        {3, 3, true, true, RowLook::Blank, -1, -1, MiddleText::None},
        {4, 3, true, true, RowLook::Task, 6, 5, MiddleText::None},
        {5, 3, true, true, RowLook::Task, 7, 5, MiddleText::None},
        {4, 6, true, true, RowLook::Task, 6, 8, MiddleText::None},
        {5, 7, true, true, RowLook::Task, 7, 9, MiddleText::None},
        {4, 15, true, true, RowLook::Task, 6, 17, MiddleText::None},
        {5, 19, true, true, RowLook::Task, 7, -1, MiddleText::None},
        {6, 3, true, true, RowLook::Blank, -1, -1, MiddleText::None},
        {7, 3, true, true, RowLook::Blank, -1, -1, MiddleText::None},
        {8, 3, true, true, RowLook::Task, 10, -1, MiddleText::None},
        {9, 3, true, true, RowLook::Task, 11, 13, MiddleText::None},
        {10, 3, true, true, RowLook::Task, 12, -1, MiddleText::Text2},
        {11, 3, true, true, RowLook::Task, 14, -1, MiddleText::Text1},
        {12, 3, true, false, RowLook::Task, 16, 15, MiddleText::None},
        {12, 3, false, true, RowLook::Task, 19, -1, MiddleText::None},
        {13, 3, false, true, RowLook::Task, 18, 17, MiddleText::None},
        {13, 3, true, false, RowLook::Task, 19, -1, MiddleText::None},
        {14, 3, false, false, RowLook::Task, 20, 19, MiddleText::None},
        {15, 15, true, true, RowLook::Empty, -1, -1, MiddleText::None},
        {16, 3, true, true, RowLook::Blank, -1, -1, MiddleText::None},
        {-1, 3, true, true, RowLook::Blank, -1, -1, MiddleText::None},
    };
    for (const Case& c : cases) {
        TaskRecord task{};
        task.kind = c.kind;
        task.endKind = c.endKind;
        RowPictures got = PicturesFor(task, c.bluetooth, c.wifi);
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " endKind " + std::to_string(c.endKind));
        EXPECT_EQ(got.look, c.look);
        EXPECT_EQ(got.startIcon, c.start);
        EXPECT_EQ(got.endIcon, c.end);
        EXPECT_EQ(got.text, c.text);
    }
}

}  // namespace

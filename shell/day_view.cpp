#include "day_view.h"

#include <algorithm>

#include "day_view_layout.h"
#include "picture_ids.h"
#include "schedule_rules.h"
#include "string_ids.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kGrey = RGB(0x88, 0x88, 0x88);
constexpr int kIconWidth = 16, kIconHeight = 14;
constexpr int kMarkWidth = 6, kMarkHeight = 11;
constexpr int kPictureCount = IDB_SUNDAY - IDB_TASK_ICON_FIRST + 1;

struct ScreenSize {
    int width, height;
};

// The view follows the screen as it is now, so a turned screen lays out anew.
ScreenSize CurrentScreen() {
    return ScreenSize{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The layout for the screen and the window's client area as they are now: the
// menu bar's soft keys take the bottom of the screen, and the rows must end
// above them.
DayViewLayout CurrentLayout(HWND hwnd, const DayViewContext& context) {
    ScreenSize screen = CurrentScreen();
    RECT client{};
    int clientHeight = GetClientRect(hwnd, &client) ? client.bottom - client.top : screen.height;
    return DayViewLayoutFor(screen.height, clientHeight, context.wide);
}

int TextWidth(HDC dc, const WCHAR* text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text, int(wcslen(text)), &size);
    return size.cx;
}

void Text(HDC dc, const WCHAR* text, int x, int y, int width, int height, UINT align) {
    RECT r{x, y, x + width, y + height};
    DrawTextW(dc, text, -1, &r, align | DT_SINGLELINE | DT_NOPREFIX);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The rectangle that shows row `row` (from 1) as selected.
RECT HighlightRect(const DayViewLayout& layout, bool wide, int width, int row) {
    int top = row * layout.rowHeight - (wide ? 1 : 0) + 4;
    return RECT{0, top, width - 1, top + layout.rowHeight - 1};
}

void InvertRow(HDC dc, const DayViewLayout& layout, bool wide, int width, int row) {
    RECT r = HighlightRect(layout, wide, width, row);
    InvertRect(dc, &r);
}

// One paint: the DC, what was measured for it, and the pictures it loaded.
struct Painter {
    HDC dc;
    const DayViewContext& context;
    int width;
    int wide;
    DayViewLayout layout;
    DayViewColumns columns;
    int timeWidth;  // w("00:00")
    int yearWidth;  // w("0000")
    int twoWidth;   // w("00")
    SYSTEMTIME now;
    // The date's fields, in the window's font or a narrower cut of it.
    HFONT dateFont = nullptr;
    int dateYearWidth = 0, dateTwoWidth = 0;
    HDC memory = nullptr;
    HGDIOBJ memoryDefault = nullptr;
    HBITMAP pictures[kPictureCount] = {};

    ~Painter() {
        if (memory) {
            SelectObject(memory, memoryDefault);
            DeleteDC(memory);
        }
        for (HBITMAP bitmap : pictures)
            if (bitmap) DeleteObject(bitmap);
        if (dateFont) DeleteObject(dateFont);
    }

    // The smallest screens give the date a fixed 53 pixels, which the phone's
    // own small font filled. Where the window's font is wider, the date's
    // fields are drawn in a narrower cut of it, so that year, month and day
    // stay inside their column instead of running off the screen.
    void FitDateFont() {
        dateYearWidth = yearWidth;
        dateTwoWidth = twoWidth;
        const int room = columns.c3 - 2, needed = yearWidth + 2 * twoWidth;
        if (needed <= room) return;
        LOGFONTW lf{};
        TEXTMETRICW tm{};
        if (!GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf) ||
            !GetTextMetricsW(dc, &tm))
            return;
        for (int width = tm.tmAveCharWidth * room / needed; width > 0; --width) {
            lf.lfWidth = width;
            HFONT font = CreateFontIndirectW(&lf);
            if (!font) return;
            HGDIOBJ previous = SelectObject(dc, font);
            int year = TextWidth(dc, u"0000"), two = TextWidth(dc, u"00");
            SelectObject(dc, previous);
            if (year + 2 * two <= room || width == 1) {
                dateFont = font;
                dateYearWidth = year;
                dateTwoWidth = two;
                return;
            }
            DeleteObject(font);
        }
    }

    // Pictures are drawn in magenta on white: inverting the black background
    // to white and then XOR-ing the picture in leaves the white paper black
    // and the magenta lines green. A picture the module lacks leaves its
    // place untouched rather than a white block.
    void Picture(int id, int x, int y, int w, int h) {
        HBITMAP& bitmap = pictures[id - IDB_TASK_ICON_FIRST];
        if (!bitmap) bitmap = LoadBitmapW(context.pictures, MAKEINTRESOURCEW(id));
        if (!bitmap) return;
        if (!memory) {
            memory = CreateCompatibleDC(dc);
            if (!memory) return;
            memoryDefault = SelectObject(memory, bitmap);
        } else {
            SelectObject(memory, bitmap);
        }
        BitBlt(dc, x, y, w, h, nullptr, 0, 0, DSTINVERT);
        BitBlt(dc, x, y, w, h, memory, 0, 0, SRCINVERT);
    }

    void Icon(int n, int x, int y) {
        Picture(IDB_TASK_ICON_FIRST + n, x, y, kIconWidth, kIconHeight);
    }

    void Header(HFONT font) {
        HGDIOBJ previous = SelectObject(dc, font);
        int y = 2 - 2 * wide, height = 17 + 3 * wide;
        const int ids[3] = {IDS_COLUMN_START, IDS_COLUMN_END, IDS_COLUMN_DATE};
        const int left[3] = {columns.x0, columns.Middle(), columns.Date()};
        const int widths[3] = {columns.c1, columns.k, columns.c3};
        for (int i = 0; i < 3; ++i) {
            WCHAR title[10] = {};  // at most 9 characters
            LoadStringW(context.language, UINT(ids[i]), title, 10);
            Text(dc, title, left[i], y, widths[i], height, DT_CENTER | DT_VCENTER);
        }
        SelectObject(dc, previous);
    }

    // The grid below the rows of `page`; the grid pen is selected.
    void Grid(int page) {
        int rows = RowsOnPage(layout, page);
        int bottom = rows * layout.rowHeight + kDayViewRowsTop;
        Line(dc, 0, 20, width, 20);
        Line(dc, 0, 21, width, 21);
        for (int x : {columns.x0 - 2, columns.Middle()}) {
            Line(dc, x, 0, x, 19);
            Line(dc, x, 21, x, bottom);
        }
        int dateX = columns.Date();
        Line(dc, dateX, 0, dateX, 19);
        if (HasCalendarRow(layout, page)) {
            // The calendar row has a second start-wide column and then its
            // subject across the rest, so the date line stops above it.
            int calendarTop = bottom - wide - 19;
            Line(dc, dateX, 21, dateX, calendarTop);
            Line(dc, columns.x0 + 2 * columns.c1, calendarTop, columns.x0 + 2 * columns.c1, bottom);
        } else {
            Line(dc, dateX, 21, dateX, bottom);
        }
    }

    void Time(int hour, int minute, int x, int y, int w) {
        WCHAR text[16];
        wsprintfW(text, u"%02d:%02d", hour, minute);
        Text(dc, text, x, y, w, layout.rowHeight, DT_LEFT);
    }

    void Date(const TaskRecord& task, int y0, COLORREF rowColor) {
        int rule = DateRule(task);
        int left = columns.Date();
        if (rule <= 2) {
            for (int day = 0; day < 7; ++day) {  // Monday first; bit 6 is Monday
                if (rule == kRuleDaily || (task.weekdays & (0x40 >> day)))
                    Picture(IDB_MONDAY + day, left + 3 + 7 * day, y0 + wide + 26, kMarkWidth,
                            kMarkHeight);
            }
            return;
        }
        // Monthly, yearly or once: the fields the rule does not use are grey,
        // and so is all of a once date whose moment has passed.
        bool once = rule == kRuleOnce;
        bool past = once && IsTargetPast(task, now, KindHasEnd(task.kind));
        WCHAR text[16];
        int x = left + 2, y = y0 + wide + 23;
        auto field = [&](bool used, int cellWidth) {
            SetTextColor(dc, used && !past ? rowColor : kGrey);
            Text(dc, text, x, y, cellWidth, layout.rowHeight, DT_CENTER);
            x += cellWidth;
        };
        HGDIOBJ previousFont = dateFont ? SelectObject(dc, dateFont) : nullptr;
        wsprintfW(text, u"%d", int(task.year));
        field(once, dateYearWidth);
        wsprintfW(text, u"%02d", int(task.month));
        field(rule != kRuleMonthly, dateTwoWidth);
        wsprintfW(text, u"%02d", int(task.day));
        field(true, dateTwoWidth);
        if (previousFont) SelectObject(dc, previousFont);
        SetTextColor(dc, rowColor);
    }

    // Row r (from 0) shows slot `slot`; the grid pen is selected.
    void Row(int r, int slot) {
        const TaskRecord& task = context.tasks->slots[slot];
        const int y0 = r * layout.rowHeight;
        const bool calendar = slot == kCalendarSlot;
        RowPictures look = PicturesFor(task, context.bluetoothPresent, context.wifiPresent);
        if (look.look != RowLook::Blank) {
            COLORREF rowColor = (task.flags & kFlagDisabled) ? kGrey : kGreen;
            SetTextColor(dc, rowColor);
            WCHAR number[8];
            wsprintfW(number, u"%d", slot + 1);
            Text(dc, number, 0, y0 + 25, columns.x0 - 2, layout.rowHeight, DT_CENTER);
            if (!calendar && look.look != RowLook::Empty) Date(task, y0, rowColor);
            if (calendar && task.text1) {
                int x = columns.x0 + 2 * columns.c1 + 2;
                Text(dc, task.text1, x, y0 + 25, width - 2 * columns.c1 - columns.x0 - 2,
                     layout.rowHeight, DT_LEFT);
            }
            // The calendar row's middle is only as wide as its start column.
            int middleWidth = calendar ? columns.c1 : columns.k;
            if (look.look == RowLook::Empty) {
                int y = y0 + 23;
                Text(dc, u"----", columns.x0 + (columns.c1 - yearWidth) / 2, y, yearWidth,
                     layout.rowHeight, DT_CENTER);
                Text(dc, u"----", columns.Middle() + (middleWidth - yearWidth) / 2, y, yearWidth,
                     layout.rowHeight, DT_CENTER);
            } else {
                Icon(look.startIcon, columns.x0 + 1, y0 + 25);
                Time(task.startTime >> 8, task.startTime & 0xFF, columns.x0 + 17, y0 - wide + 26,
                     columns.k - 17);
                if (look.endIcon >= 0) {
                    int x = columns.Middle() + (middleWidth - timeWidth - 16) / 2 + 2;
                    Icon(look.endIcon, x, y0 + 25);
                    Time(task.endHour, task.endMinute, x + 16, y0 - wide + 26,
                         columns.Middle() + middleWidth - x - 16);
                }
                // The calendar slot's text is its subject, already in its own
                // column.
                const WCHAR* text = look.text == MiddleText::Text1   ? task.text1
                                    : look.text == MiddleText::Text2 ? task.text2
                                                                     : nullptr;
                if (text && !calendar)
                    Text(dc, text, columns.Middle() + 2, y0 + 25, columns.k - 2, layout.rowHeight,
                         DT_LEFT);
            }
            SetTextColor(dc, kGreen);
        }
        int separator = (r + 1) * layout.rowHeight + kDayViewRowsTop;
        Line(dc, 0, separator, width, separator);
    }
};

void TurnPage(HWND hwnd, DayView& view, const DayViewLayout& layout, int step) {
    int page = ClampedPage(layout, view.page) + step;
    if (page < 0 || page > layout.lastPage) return;
    view.page = page;
    // The header stays; the rows are drawn afresh at once. The selection is
    // kept as a row number and clamped to the new page when it is painted.
    ScreenSize screen = CurrentScreen();
    RECT below{0, kDayViewRowsTop, screen.width, screen.height};
    InvalidateRect(hwnd, &below, TRUE);
    UpdateWindow(hwnd);
}

// Moves the highlight from the selected row to `row` by inverting both rows
// in place, without a repaint.
void Select(HWND hwnd, DayView& view, const DayViewContext& context, const DayViewLayout& layout,
            int row) {
    int width = CurrentScreen().width;
    HDC dc = GetDC(hwnd);
    if (dc) {
        if (view.selection != 0) InvertRow(dc, layout, context.wide, width, view.selection);
        InvertRow(dc, layout, context.wide, width, row);
        ReleaseDC(hwnd, dc);
    }
    view.selection = row;
}

}  // namespace

void PaintDayView(HWND hwnd, DayView& view, const DayViewContext& context) {
    ScreenSize screen = CurrentScreen();
    DayViewLayout layout = CurrentLayout(hwnd, context);
    // A page the layout no longer has (the screen turned) shows as its last.
    view.page = ClampedPage(layout, view.page);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    const int wide = context.wide ? 1 : 0;

    LOGFONTW lf{};
    lf.lfHeight = 17 + 2 * wide;
    lf.lfWidth = context.wide && !context.russianUi ? 7 : 5;
    lf.lfWeight = 10;
    HFONT headerFont = CreateFontIndirectW(&lf);
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColor = SetTextColor(dc, kGreen);
    HPEN gridPen = CreatePen(PS_SOLID, 1, kGrey);
    HGDIOBJ previousPen = SelectObject(dc, gridPen);
    {
        // Column widths come from the window's own font, before the header's
        // font is selected.
        Painter p{dc,
                  context,
                  screen.width,
                  wide,
                  layout,
                  {},
                  TextWidth(dc, u"00:00"),
                  TextWidth(dc, u"0000"),
                  TextWidth(dc, u"00"),
                  {}};
        p.columns = DayViewColumnsFor(screen.width, context.wide, p.timeWidth, p.yearWidth);
        p.FitDateFont();
        GetLocalTime(&p.now);
        if (headerFont) p.Header(headerFont);
        p.Grid(view.page);
        int first = FirstSlot(layout, view.page), rows = RowsOnPage(layout, view.page);
        if (context.tasks)
            for (int r = 0; r < rows; ++r) p.Row(r, first + r);
    }
    if (view.selection != 0) {
        view.selection = std::min(view.selection, LastSelectableRow(layout, view.page));
        if (view.selection > 0) InvertRow(dc, layout, context.wide, screen.width, view.selection);
    }
    SelectObject(dc, previousPen);
    DeleteObject(gridPen);
    SetTextColor(dc, previousColor);
    SetBkMode(dc, previousMode);
    if (headerFont) DeleteObject(headerFont);
    EndPaint(hwnd, &ps);
}

void DayViewKey(HWND hwnd, DayView& view, const DayViewContext& context, WPARAM key) {
    DayViewLayout layout = CurrentLayout(hwnd, context);
    int last = LastSelectableRow(layout, view.page);
    switch (key) {
        case VK_UP:
        case VK_DOWN: {
            int row = SteppedSelection(view.selection, key == VK_DOWN ? 1 : -1, last);
            if (row != 0 && row != view.selection) Select(hwnd, view, context, layout, row);
            break;
        }
        case VK_LEFT:
            TurnPage(hwnd, view, layout, -1);
            break;
        case VK_RIGHT:
            TurnPage(hwnd, view, layout, 1);
            break;
    }
}

void DayViewStylusDown(DayView& view, LPARAM lParam) {
    view.anchorX = short(LOWORD(lParam));
    view.anchorY = short(HIWORD(lParam));
}

void DayViewStylusUp(HWND hwnd, DayView& view, const DayViewContext& context, LPARAM lParam) {
    int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    DayViewLayout layout = CurrentLayout(hwnd, context);
    switch (ClassifyStroke(view.anchorX, view.anchorY, x, y)) {
        case StylusStroke::PreviousPage:
            TurnPage(hwnd, view, layout, -1);
            break;
        case StylusStroke::NextPage:
            TurnPage(hwnd, view, layout, 1);
            break;
        case StylusStroke::Tap: {
            int row = RowAt(layout, y);
            if (row >= 1 && row <= layout.rowsPerPage && row != view.selection &&
                row + FirstSlot(layout, view.page) < kTaskTableSlots)
                Select(hwnd, view, context, layout, row);
            break;
        }
        case StylusStroke::None:
            break;
    }
}

bool DayViewDoubleTap(HWND hwnd, const DayView& view, const DayViewContext& context,
                      LPARAM lParam) {
    DayViewLayout layout = CurrentLayout(hwnd, context);
    int row = RowAt(layout, short(HIWORD(lParam)));
    // Rows past the calendar slot (the short last page of a tall screen) hold
    // no task either.
    return row >= 1 && row <= layout.rowsPerPage &&
           row + FirstSlot(layout, view.page) < kTaskTableSlots;
}

int SelectedTask(HWND hwnd, const DayView& view, const DayViewContext& context) {
    return view.selection + FirstSlot(CurrentLayout(hwnd, context), view.page);
}

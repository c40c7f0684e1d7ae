// The day view: the main window's client area shows the task table as a table
// of pages, one row per slot, drawn straight onto the window with no child
// controls. The main window hands its paint, arrow-key and stylus messages
// here; the view keeps only its page, its selection and the stylus anchor.
#pragma once

#include "task_table.h"
#include "windows.h"

// What the view draws from, read afresh at every call. The rows per page
// follow the screen and the window's client area at each call too.
struct DayViewContext {
    const TaskTable* tasks;
    bool wide;  // the screen is at least 240 pixels wide (as measured at start)
    bool russianUi;
    bool bluetoothPresent;
    bool wifiPresent;
    HINSTANCE pictures;  // the module with the task icons and weekday marks
    HINSTANCE language;  // the language file with the column titles
};

struct DayView {
    int page = 0;
    int selection = 0;               // selected row of the page, from 1; 0 for none
    short anchorX = 0, anchorY = 0;  // where the stylus last went down
};

// WM_PAINT.
void PaintDayView(HWND hwnd, DayView& view, const DayViewContext& context);
// WM_KEYDOWN: up and down move the selection, left and right turn the page.
void DayViewKey(HWND hwnd, DayView& view, const DayViewContext& context, WPARAM key);
// WM_LBUTTONDOWN.
void DayViewStylusDown(DayView& view, LPARAM lParam);
// WM_LBUTTONUP: a horizontal stroke turns the page, a tap selects a row.
void DayViewStylusUp(HWND hwnd, DayView& view, const DayViewContext& context, LPARAM lParam);
// WM_LBUTTONDBLCLK: true when it hit a task's row, so the task editor should
// open for the selected task.
bool DayViewDoubleTap(HWND hwnd, const DayView& view, const DayViewContext& context, LPARAM lParam);
// The task the editor opens: the selection plus the page's first slot, that
// is the 1-based number of the selected slot.
int SelectedTask(HWND hwnd, const DayView& view, const DayViewContext& context);

/*
 * Paints the pieces controls are built from, taking every colour from GetSysColor or
 * GetSysColorBrush. Text goes through DrawControlText, which selects the control's own font and
 * afterwards restores the one the device context had. Frame draws one-pixel outlines as four
 * filled strips and serves the field frame, button face, check square and group box. The arrow
 * button paints a plain face and then a triangle on it. Brushes and pens created here are deleted
 * before returning; the system colour brushes are not.
 */
#include "look.h"

#include <algorithm>

namespace platform::controls {

HFONT ControlFont(HWND hwnd) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    // When WM_GETFONT returns no font, the stock SYSTEM_FONT is used.
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void FillBackground(HDC dc, const RECT& rect) {
    FillRect(dc, &rect, GetSysColorBrush(COLOR_WINDOW));
}

void FillHighlight(HDC dc, const RECT& rect) {
    FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
}

void DrawControlText(HDC dc, HWND hwnd, LPCWSTR text, RECT rect, UINT format, bool enabled,
                     bool highlighted) {
    HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
    // Transparent, so the text stands on whatever was filled first, such as the highlight.
    SetBkMode(dc, TRANSPARENT);
    // Disabled wins over highlighted.
    SetTextColor(dc, !enabled      ? GetSysColor(COLOR_GRAYTEXT)
                     : highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                   : GetSysColor(COLOR_WINDOWTEXT));
    // DT_NOPREFIX is always added, so an "&" is drawn as it stands rather than underlining the
    // next letter.
    DrawTextW(dc, text, -1, &rect, format | DT_NOPREFIX);
    SelectObject(dc, old);
}

namespace {

void Frame(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    // Top, bottom, left and right strips, each one pixel wide inside r; for {0,0,10,10} the top
    // strip is {0,0,10,1}.
    RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                    {r.left, r.bottom - 1, r.right, r.bottom},
                    {r.left, r.top, r.left + 1, r.bottom},
                    {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& e : edges) FillRect(dc, &e, brush);
    DeleteObject(brush);
}

}  // namespace

void DrawFieldFrame(HDC dc, const RECT& rect, bool focused) {
    Frame(dc, rect, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
}

void DrawButtonFace(HDC dc, const RECT& rect, bool focused, bool pressed) {
    int face = focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    FillRect(dc, &rect, GetSysColorBrush(face));
    Frame(dc, rect, GetSysColor(focused ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    // Inverting after the frame inverts the frame as well.
    if (pressed) InvertRect(dc, &rect);
}

void DrawArrowButton(HDC dc, const RECT& b, Arrow arrow, bool enabled) {
    DrawButtonFace(dc, b, false, false);
    HBRUSH ink = GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    // A 16 by 12 button gives size 3; size is at least 1 so tiny buttons still show a dot.
    int size = std::min(b.right - b.left, b.bottom - b.top) / 4;
    if (size < 1) size = 1;
    // Lines growing from the apex: one pixel at the tip, 2k + 1 at line k.
    for (int k = 0; k < size; ++k) {
        RECT line;
        switch (arrow) {
            case Arrow::Up:
                // Row k sits k below the apex and is 2k + 1 wide; with size 3 and cy 6 the rows
                // fall at y 5, 6 and 7, widths 1, 3 and 5.
                line = RECT{cx - k, cy - size / 2 + k, cx + k + 1, cy - size / 2 + k + 1};
                break;
            case Arrow::Down:
                // The rows climb from cy + size / 2, so the apex is at the bottom.
                line = RECT{cx - k, cy + size / 2 - k, cx + k + 1, cy + size / 2 - k + 1};
                break;
            case Arrow::Left:
                line = RECT{cx - size / 2 + k, cy - k, cx - size / 2 + k + 1, cy + k + 1};
                break;
            case Arrow::Right:
                line = RECT{cx + size / 2 - k, cy - k, cx + size / 2 - k + 1, cy + k + 1};
                break;
        }
        FillRect(dc, &line, ink);
    }
}

int DrawCheckSquare(HDC dc, const RECT& rect, bool checked, bool enabled) {
    int height = rect.bottom - rect.top;
    int size = height * 2 / 3;
    // Two thirds of the height, at least 7 unless the height itself is under 7: height 15 gives
    // 10, 9 gives 7, 5 gives 5.
    if (size < 7) size = height < 7 ? height : 7;
    RECT box{rect.left + 1, rect.top + (height - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    Frame(dc, box, ink);
    if (checked) {
        // A tick: down from the left third, then up to the top right.
        HPEN pen = CreatePen(PS_SOLID, size >= 12 ? 2 : 1, ink);
        HGDIOBJ old = SelectObject(dc, pen);
        int x0 = box.left + size / 5, y0 = box.top + size / 2;
        int x1 = box.left + size * 2 / 5, y1 = box.bottom - size / 4;
        int x2 = box.right - size / 5, y2 = box.top + size / 5;
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
        LineTo(dc, x2, y2);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // The one-pixel margin and the box, then half a box as the gap: size 10 gives 16.
    return size + 1 + size / 2;
}

void DrawGroupFrame(HDC dc, const RECT& rect, int titleHeight, int titleLeft, int titleRight) {
    COLORREF ink = GetSysColor(COLOR_BTNSHADOW);
    // The top edge runs through the middle of the title's height.
    RECT frame{rect.left, rect.top + titleHeight / 2, rect.right, rect.bottom};
    Frame(dc, frame, ink);
    // The title interrupts the top edge.
    RECT gap{titleLeft - 2, frame.top, titleRight + 2, frame.top + 1};
    FillBackground(dc, gap);
}

}  // namespace platform::controls

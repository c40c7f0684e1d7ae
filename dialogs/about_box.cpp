// The About box. Everything on it is painted: there are no controls, and the
// page ends with Done or Cancel alike, always reporting "not confirmed".
#include "about_box.h"

#include "dialog_frame.h"
#include "library_state.h"
#include "string_ids.h"

namespace {

// The menu bar made at WM_INITDIALOG, kept for WM_DESTROY to destroy.
HWND menuBar;

HFONT MakeFont(int height, int width, int weight) {
    // Fields not set stay zero, so the face name is empty and the system picks the face.
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    return CreateFontIndirectW(&lf);
}

// One line centred between the left edge and `right`, its top at `y`.
void Line(HDC dc, LPCWSTR text, int right, int y, int height) {
    RECT box{0, y, right, y + height};
    DrawTextW(dc, text, -1, &box, DT_CENTER | DT_SINGLELINE);
}

// String `id` of `module` into textBuffer; false when the module has none.
bool Load(HINSTANCE module, UINT id) {
    // Emptied first so that a missing string draws an empty line rather than the previous text.
    textBuffer[0] = 0;
    return LoadStringW(module, id, textBuffer, kTextBufferChars) > 0;
}

void Paint(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(dialog, &client);
    const int S = GetSystemMetrics(SM_CXSCREEN);
    const int T = GetSystemMetrics(SM_CYSCREEN);
    const int t = T > 240 ? 1 : 0;
    const int u = 10 * t;
    // v is the base line height: 22 on screens wider than 240, else 17. Each line box is v + u
    // high.
    const int v = S > 240 ? 17 + 5 : 17;
    const int w = wideScreen ? 1 : 0;
    SetBkMode(dc, TRANSPARENT);

    // The client area is filled by a white-outlined white rectangle. The old pen and brush go back
    // before the new ones are deleted.
    HPEN whitePen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HBRUSH whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, whitePen);
    HGDIOBJ oldBrush = SelectObject(dc, whiteBrush);
    Rectangle(dc, 0, 0, client.right, client.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(whitePen);
    DeleteObject(whiteBrush);

    HFONT dialogFont = wideScreen ? MakeFont(19, 7, 10) : MakeFont(17, 5, 10);
    HFONT nameFont = MakeFont(30, 12, 800);
    HGDIOBJ oldFont = SelectObject(dc, nameFont);
    COLORREF oldColour = SetTextColor(dc, RGB(255, 0, 0));
    Load(languageModule, IDS_MAIN_TITLE);
    // The title drops 3 px only on a tall wide screen, where t and w are both 1.
    Line(dc, textBuffer, client.right, 3 * t * w, 40);
    SetTextColor(dc, oldColour);

    // On a wide screen the lines keep the device context's own font.
    SelectObject(dc, wideScreen ? oldFont : HGDIOBJ(dialogFont));
    const int lineHeight = v + u;
    Load(languageModule, IDS_ABOUT_VERSION);
    // The version text is added only when it fits, so a long label shows alone.
    if (wcslen(textBuffer) + wcslen(kVersionText) < kTextBufferChars)
        wcscat(textBuffer, kVersionText);
    Line(dc, textBuffer, client.right, u + 28, lineHeight);
    Load(languageModule, IDS_ABOUT_PURPOSE);
    Line(dc, textBuffer, client.right, 2 * u + 46, lineHeight);
    Load(languageModule, IDS_ABOUT_EXAMPLE);
    Line(dc, textBuffer, client.right, 3 * u + 64, lineHeight);
    // This optional line leaves its row empty when the language file lacks it.
    if (Load(languageModule, IDS_ABOUT_MORE))
        Line(dc, textBuffer, client.right, 3 * u + 82, lineHeight);
    // The contact line comes from the program's own resources, not the language file.
    Load(programModule, IDS_CONTACT_LINE);
    Line(dc, textBuffer, client.right, 4 * u + 100, lineHeight);

    HFONT smallFont = wideScreen ? MakeFont(17 + u, 5, 600) : MakeFont(17, 4, 10);
    SelectObject(dc, smallFont);
    Load(languageModule, IDS_ABOUT_COPYRIGHT);
    Line(dc, textBuffer, client.right, 5 * u + 118, lineHeight);

    // The original font goes back before the three made here are deleted.
    SelectObject(dc, oldFont);
    DeleteObject(smallFont);
    DeleteObject(nameFont);
    DeleteObject(dialogFont);
    EndPaint(dialog, &ps);
}

}  // namespace

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            menuBar = InitFullScreenDialog(dialog, IDMB_ABOUT);
            return menuBar ? TRUE : FALSE;
        case WM_PAINT:
            Paint(dialog);
            return TRUE;
        case WM_COMMAND:
            // Only Done and Cancel end the page; other commands fall to the default handling.
            if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
            EndDialog(dialog, 0);
            return TRUE;
        case WM_DESTROY:
            if (menuBar) DestroyWindow(menuBar);
            menuBar = nullptr;
            return TRUE;
    }
    return FALSE;
}

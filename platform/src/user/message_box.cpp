// MessageBoxW: a full-screen box of class "Dialog" with the caption as its
// title (the status bar shows it), an icon, the text, and its answers on the
// two soft keys at the bottom of the screen.
//
// The box runs a modal loop of its own on the calling thread: every other
// window of the thread keeps getting its messages and timers meanwhile. Keys:
// soft key 1 and 2 choose the left and right answer, the action key the
// default one, Back the cancelling one. A key counts when it is released, and
// only when it was also pressed while the box was up, so that the release of
// the key that opened the box does not answer it. A tap on a soft key's half of
// the bottom bar chooses that answer.
#include <string>
#include <vector>

#include "device_config.h"
#include "dialog_class.h"
#include "windows.h"

namespace {

constexpr LPCWSTR kBoxClass = u"Dialog";

struct Answer {
    LPCWSTR label;
    int result;
};

struct Box {
    std::u16string text;
    UINT type = 0;
    std::vector<Answer> answers;  // the soft keys, left to right (one or two)
    int defaultAnswer = 0;        // index into answers
    int cancelResult = 0;         // what Back answers; 0 when the box cannot be cancelled
    int result = 0;               // set when answered
    bool pressed[256] = {};
};

void Choose(Box& box, std::vector<Answer> answers, int cancelResult) {
    box.answers = std::move(answers);
    box.cancelResult = cancelResult;
}

// The answers of each kind of box. A box with three answers puts the third on
// Back, which the phone has as a key of its own.
void SetAnswers(Box& box) {
    switch (box.type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            Choose(box, {{u"OK", IDOK}, {u"Cancel", IDCANCEL}}, IDCANCEL);
            break;
        case MB_YESNO:
            Choose(box, {{u"Yes", IDYES}, {u"No", IDNO}}, 0);
            break;
        case MB_YESNOCANCEL:
            Choose(box, {{u"Yes", IDYES}, {u"No", IDNO}}, IDCANCEL);
            break;
        case MB_RETRYCANCEL:
            Choose(box, {{u"Retry", IDRETRY}, {u"Cancel", IDCANCEL}}, IDCANCEL);
            break;
        case MB_ABORTRETRYIGNORE:
            Choose(box, {{u"Retry", IDRETRY}, {u"Ignore", IDIGNORE}}, IDABORT);
            break;
        default:
            Choose(box, {{u"OK", IDOK}}, IDOK);
            break;
    }
    int defaultIndex = int((box.type & MB_DEFMASK) >> 8);
    box.defaultAnswer = defaultIndex < int(box.answers.size()) ? defaultIndex : 0;
}

int BarHeight() {
    return hw::BarHeight(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

HFONT MakeFont(int pixels, bool bold) {
    LOGFONTW lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&lf);
}

// The icon: a square in the icon's colour with its sign in white.
void PaintIcon(HDC dc, UINT icon, int x, int y, int size) {
    COLORREF color;
    LPCWSTR sign;
    switch (icon) {
        case MB_ICONHAND:
            color = RGB(200, 30, 30), sign = u"\u00D7";
            break;
        case MB_ICONQUESTION:
            color = RGB(30, 90, 200), sign = u"?";
            break;
        case MB_ICONEXCLAMATION:
            color = RGB(230, 170, 0), sign = u"!";
            break;
        case MB_ICONASTERISK:
            color = RGB(30, 90, 200), sign = u"i";
            break;
        default:
            return;
    }
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Rectangle(dc, x, y, x + size, y + size);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    HFONT font = MakeFont(size * 3 / 4, true);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT r{x, y, x + size, y + size};
    DrawTextW(dc, sign, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void Paint(HWND hwnd, const Box& box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    int bar = BarHeight(), margin = bar / 3;
    RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);

    int iconSize = bar * 3 / 2;
    int textLeft = margin;
    if (box.type & MB_ICONMASK) {
        PaintIcon(dc, box.type & MB_ICONMASK, margin, bar + margin, iconSize);
        textLeft += iconSize + margin;
    }
    HFONT font = MakeFont(bar * 2 / 3, false);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT text{textLeft, bar + margin, width - margin, height - bar - margin};
    DrawTextW(dc, box.text.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);

    // The soft-key bar: each answer on its half, the default one in bold.
    RECT keys{0, height - bar, width, height};
    FillRect(dc, &keys, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    HFONT bold = MakeFont(bar * 2 / 3, true);
    for (size_t i = 0; i < box.answers.size(); ++i) {
        SelectObject(dc, int(i) == box.defaultAnswer ? bold : font);
        RECT half{int(i) * width / 2, height - bar, (int(i) + 1) * width / 2, height};
        DrawTextW(dc, box.answers[i].label, -1, &half,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteObject(bold);
    EndPaint(hwnd, &ps);
}

void AnswerWith(HWND hwnd, Box& box, int result) {
    if (result == 0 || box.result != 0) return;
    box.result = result;
    // Wakes the modal loop, which checks the result after every message.
    PostMessageW(hwnd, WM_NULL, 0, 0);
}

LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<Box*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
    if (!box) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, *box);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_KEYDOWN:
            box->pressed[wParam & 0xFF] = true;
            return 0;
        case WM_KEYUP: {
            UINT vk = UINT(wParam & 0xFF);
            if (!box->pressed[vk]) return 0;
            box->pressed[vk] = false;
            if (vk == VK_TSOFT1 && !box->answers.empty())
                AnswerWith(hwnd, *box, box->answers[0].result);
            if (vk == VK_TSOFT2 && box->answers.size() > 1)
                AnswerWith(hwnd, *box, box->answers[1].result);
            if (vk == VK_TACTION)
                AnswerWith(hwnd, *box, box->answers[size_t(box->defaultAnswer)].result);
            if (vk == VK_TBACK) AnswerWith(hwnd, *box, box->cancelResult);
            return 0;
        }
        case WM_LBUTTONUP: {
            int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
            int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
            if (y < height - BarHeight() || y >= height || x < 0 || x >= width) return 0;
            size_t half = x < width / 2 ? 0 : 1;
            if (half < box->answers.size()) AnswerWith(hwnd, *box, box->answers[half].result);
            return 0;
        }
        case WM_CLOSE:
            AnswerWith(hwnd, *box, box->cancelResult);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (!platform::user::RegisterDialogClass()) return 0;
    Box box;
    box.text = text ? text : u"";
    box.type = type;
    SetAnswers(box);

    HWND previousFocus = GetFocus();
    HWND previousForeground = GetForegroundWindow();
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND hwnd = CreateWindowExW(0, kBoxClass, caption ? caption : u"Error", WS_POPUP, 0, 0, width,
                                height, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) return 0;
    // A box is a dialog window with a procedure of its own.
    SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxProc));
    SetWindowLongPtrW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&box));
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    UpdateWindow(hwnd);

    MSG msg;
    bool quit = false;
    while (box.result == 0) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // The thread is asked to end: the box gives way and the request stays
            // for the thread's own loop.
            quit = true;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    SetWindowLongPtrW(hwnd, GWL_USERDATA, 0);
    DestroyWindow(hwnd);
    if (owner && IsWindow(owner)) {
        SetForegroundWindow(owner);
    } else if (previousForeground && IsWindow(previousForeground)) {
        SetForegroundWindow(previousForeground);
    }
    if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
    if (quit) {
        PostQuitMessage(int(msg.wParam));
        return box.cancelResult ? box.cancelResult : box.answers.back().result;
    }
    return box.result;
}

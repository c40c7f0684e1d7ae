// The popup menu of a soft key. It lists the menu's items as they are when it
// opens (separators as lines), the first nine numbered, one highlighted. Up and
// down move the highlight over separators and disabled items, the action key or
// a tap chooses, a digit chooses the item of that number; Back, the soft key
// that opened it or a tap outside close it without a command.
//
// Choosing closes the menu first and then posts WM_COMMAND, so that a command
// that opens a dialog finds the keys going to the dialog. Keys count on their
// release, and only when they were also pressed while the menu was open, so
// that the release of the soft key that opened it does not close it again.
#include "popup_menu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device_config.h"
#include "menus.h"
#include "windows.h"

namespace platform::user {
namespace {

constexpr LPCWSTR kPopupClass = u"menu_popup";

struct Layout {
    int bar = 0;        // the soft-key bar's height
    int row = 0;        // an item's height
    int separator = 0;  // a separator's height
    int margin = 0;
};

struct Popup {
    PopupRequest request;
    HWND hwnd = nullptr;
    std::vector<MenuItem> items;
    int highlight = -1;
    int tapped = -1;  // the item under a stylus that is down
    bool pressed[256] = {};
    Layout layout;
};

thread_local std::unique_ptr<Popup> t_open;

Popup* StateOf(HWND hwnd) {
    return t_open && t_open->hwnd == hwnd ? t_open.get() : nullptr;
}

Layout LayoutFor(int width, int height) {
    Layout l;
    l.bar = hw::BarHeight(width, height);
    l.row = l.bar;
    l.separator = std::max(3, l.bar / 3);
    l.margin = std::max(2, l.bar / 5);
    return l;
}

HFONT MenuFont(const Layout& l) {
    LOGFONTW lf{};
    lf.lfHeight = -(l.bar * 2 / 3);
    lf.lfWeight = FW_NORMAL;
    return CreateFontIndirectW(&lf);
}

int RowHeight(const Popup& p, const MenuItem& item) {
    return item.Separator() ? p.layout.separator : p.layout.row;
}

// The item's number key (1 to 9), or 0: items are numbered in order, separators
// are not.
int NumberOf(const std::vector<MenuItem>& items, size_t index) {
    int number = 0;
    for (size_t i = 0; i <= index; ++i)
        if (!items[i].Separator()) ++number;
    return items[index].Separator() || number > 9 ? 0 : number;
}

std::u16string PrefixOf(const std::vector<MenuItem>& items, size_t index) {
    int number = NumberOf(items, index);
    return number ? std::u16string(1, char16_t(u'0' + number)) : std::u16string();
}

// The window's rectangle on the screen: wide enough for the longest item,
// standing on the soft-key bar on its key's side.
RECT PlaceFor(Popup& p) {
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const Layout& l = p.layout;
    HDC dc = GetDC(nullptr);
    HFONT font = MenuFont(l);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE digit{};
    GetTextExtentPoint32W(dc, u"0", 1, &digit);
    int widest = 0, total = 2;  // a one-pixel frame above and below
    for (const MenuItem& item : p.items) {
        total += RowHeight(p, item);
        if (item.Separator()) continue;
        SIZE size{};
        GetTextExtentPoint32W(dc, item.text.c_str(), int(item.text.size()), &size);
        widest = std::max(widest, int(size.cx));
    }
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    // Number column, text, room for a check mark, margins and the frame.
    int popupWidth = l.margin + digit.cx * 2 + widest + l.row + l.margin + 2;
    popupWidth = std::clamp(popupWidth, width / 2, width);
    int bottom = height - l.bar;
    int top = std::max(l.bar, bottom - total);
    int left = p.request.rightSide ? width - popupWidth : 0;
    return RECT{left, top, left + popupWidth, bottom};
}

// The item under point y of the window, or -1.
int ItemAt(const Popup& p, int y) {
    int top = 1;
    for (size_t i = 0; i < p.items.size(); ++i) {
        int h = RowHeight(p, p.items[i]);
        if (y >= top && y < top + h) return int(i);
        top += h;
    }
    return -1;
}

void Paint(HWND hwnd, const Popup& p) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    const Layout& l = p.layout;
    // A frame in the window text colour around the menu's face.
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOWTEXT));
    RECT face{1, 1, all.right - 1, all.bottom - 1};
    FillRect(dc, &face, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    HFONT font = MenuFont(l);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE digit{};
    GetTextExtentPoint32W(dc, u"0", 1, &digit);
    int top = 1;
    for (size_t i = 0; i < p.items.size(); ++i) {
        const MenuItem& item = p.items[i];
        int h = RowHeight(p, item);
        RECT row{1, top, all.right - 1, top + h};
        top += h;
        if (item.Separator()) {
            RECT line{l.margin, row.top + h / 2, all.right - l.margin, row.top + h / 2 + 1};
            FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
            continue;
        }
        bool lit = int(i) == p.highlight;
        if (lit) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(!item.Enabled() ? COLOR_GRAYTEXT
                                     : lit           ? COLOR_HIGHLIGHTTEXT
                                                     : COLOR_WINDOWTEXT));
        std::u16string number = PrefixOf(p.items, i);
        RECT numberBox{row.left + l.margin, row.top, row.left + l.margin + digit.cx, row.bottom};
        DrawTextW(dc, number.c_str(), -1, &numberBox,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        RECT text{numberBox.right + digit.cx, row.top, row.right - l.row, row.bottom};
        DrawTextW(dc, item.text.c_str(), -1, &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (item.flags & MF_CHECKED) {
            RECT mark{row.right - l.row, row.top, row.right - l.margin, row.bottom};
            DrawTextW(dc, u"\u2713", -1, &mark,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
}

// The next item up or down from the highlight that can be chosen, round the
// end of the list.
void Move(Popup& p, int step) {
    int n = int(p.items.size());
    int at = p.highlight;
    for (int tries = 0; tries < n; ++tries) {
        at = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
        if (p.items[size_t(at)].Enabled()) {
            p.highlight = at;
            if (p.hwnd) InvalidateRect(p.hwnd, nullptr, TRUE);
            return;
        }
    }
}

void Close() {
    if (!t_open) return;
    std::unique_ptr<Popup> gone = std::move(t_open);
    RECT place{};
    GetWindowRect(gone->hwnd, &place);
    DestroyWindow(gone->hwnd);
    // What the menu covered shows the window that opened it again.
    HWND under = gone->request.notify;
    if (under && IsWindow(under)) {
        POINT corner{place.left, place.top};
        ScreenToClient(under, &corner);
        RECT area{corner.x, corner.y, corner.x + (place.right - place.left),
                  corner.y + (place.bottom - place.top)};
        InvalidateRect(under, &area, TRUE);
    }
}

void Choose(Popup& p, int index) {
    if (index < 0 || index >= int(p.items.size()) || !p.items[size_t(index)].Enabled()) return;
    UINT id = p.items[size_t(index)].id;
    PopupRequest request = p.request;
    Close();
    PostMessageW(request.notify, WM_COMMAND, WPARAM(id & 0xFFFF),
                 reinterpret_cast<LPARAM>(request.source));
}

void OnKeyUp(Popup& p, UINT vk) {
    if (vk >= '1' && vk <= '9') {
        for (size_t i = 0; i < p.items.size(); ++i)
            if (NumberOf(p.items, i) == int(vk - '0')) return Choose(p, int(i));
        return;
    }
    switch (vk) {
        case VK_TACTION:
            return Choose(p, p.highlight);
        case VK_TBACK:
        case VK_TSOFT1:
        case VK_TSOFT2:
            // Either soft key closes the menu: the one that opened it, and the
            // other, whose half is covered by nothing the user could mean.
            return Close();
    }
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Popup* p = StateOf(hwnd);
    if (!p) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, *p);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_KEYDOWN: {
            UINT vk = UINT(wParam & 0xFF);
            p->pressed[vk] = true;
            if (vk == VK_TUP) Move(*p, -1);
            if (vk == VK_TDOWN) Move(*p, +1);
            return 0;
        }
        case WM_KEYUP: {
            UINT vk = UINT(wParam & 0xFF);
            if (!p->pressed[vk]) return 0;
            p->pressed[vk] = false;
            OnKeyUp(*p, vk);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
            RECT all;
            GetClientRect(hwnd, &all);
            if (x < 0 || y < 0 || x >= all.right || y >= all.bottom) {
                Close();
                return 0;
            }
            p->tapped = ItemAt(*p, y);
            if (p->tapped >= 0 && p->items[size_t(p->tapped)].Enabled() &&
                p->tapped != p->highlight) {
                p->highlight = p->tapped;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            int y = short(HIWORD(lParam));
            int item = ItemAt(*p, y);
            if (item >= 0 && item == p->tapped) Choose(*p, item);
            if (t_open.get() == p) p->tapped = -1;
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool RegisterPopupClass() {
    WNDCLASSW existing;
    if (GetClassInfoW(nullptr, kPopupClass, &existing)) return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    return RegisterClassW(&wc) != 0;
}

}  // namespace

bool OpenPopupMenu(const PopupRequest& request) {
    ClosePopupMenu();
    auto items = MenuItems(request.menu);
    if (!items || items->empty() || !RegisterPopupClass()) return false;
    auto p = std::make_unique<Popup>();
    p->request = request;
    p->items = std::move(*items);
    p->layout = LayoutFor(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    Move(*p, +1);
    RECT place = PlaceFor(*p);
    HWND hwnd = CreateWindowExW(WS_EX_NOACTIVATE, kPopupClass, u"", WS_POPUP, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, nullptr,
                                nullptr, nullptr, nullptr);
    if (!hwnd) return false;
    p->hwnd = hwnd;
    t_open = std::move(p);
    ShowWindow(hwnd, SW_SHOWNA);
    UpdateWindow(hwnd);
    return true;
}

void ClosePopupMenu() {
    Close();
}

HWND OpenPopupWindow() {
    return t_open ? t_open->hwnd : nullptr;
}

HWND OpenPopupSource() {
    return t_open ? t_open->request.source : nullptr;
}

}  // namespace platform::user

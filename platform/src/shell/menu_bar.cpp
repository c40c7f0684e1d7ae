// SHCreateMenuBar: the soft-key bar at the bottom of the screen, a window of
// class "menu_worker" made from a menu bar resource. It shows the two soft
// keys' labels on its halves. A command soft key posts WM_COMMAND (the key's
// id, the bar's handle) to the bar's owner, the window it was made for; a
// popup soft key opens its menu, whose HMENU the owner gets with
// SHCMBM_GETSUBMENU to change it.
//
// The bar is a top-level window of its own (our window tree has no owned
// windows apart from children, and a child would be clipped to its parent,
// which ends above the bar), so the keys and taps meant for it are aimed at
// it by RouteInputToMenus as the thread takes them from its queue.
#include "menu_bar.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "device_config.h"
#include "gdi/window_geometry.h"
#include "resources/resource_access.h"
#include "shell.h"
#include "user/local_windows.h"
#include "user/popup_menu.h"
#include "windows.h"

namespace platform::shell {
namespace {

using platform::resources::SoftKey;
using platform::user::WireHandle;

constexpr LPCWSTR kBarClass = u"menu_worker";

struct Key {
    SoftKey::Kind kind = SoftKey::Kind::None;
    UINT id = 0;  // a command's id; a popup's when the resource gives one
    std::u16string label;
    HMENU menu = nullptr;  // a popup's items
};

struct MenuBar {
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    Key keys[2];  // left, right
    COLORREF background = 0;
    bool ownBackground = false;
    bool pressed[256] = {};
    int tappedHalf = -1;
    bool hiddenWithOwner = false;
};

std::mutex g_lock;
std::map<std::uint64_t, std::shared_ptr<MenuBar>>& Bars() {
    static auto* bars = new std::map<std::uint64_t, std::shared_ptr<MenuBar>>;
    return *bars;
}

std::shared_ptr<MenuBar> BarOf(HWND hwnd) {
    std::lock_guard lock(g_lock);
    auto it = Bars().find(WireHandle(hwnd));
    return it == Bars().end() ? nullptr : it->second;
}

// The visible bar of this thread owned by `hwnd` or the nearest of its
// ancestors that owns one.
std::shared_ptr<MenuBar> BarFor(HWND hwnd) {
    for (int depth = 0; hwnd && depth < 64; ++depth) {
        std::shared_ptr<MenuBar> found;
        {
            std::lock_guard lock(g_lock);
            for (const auto& [wire, bar] : Bars())
                if (WireHandle(bar->owner) == WireHandle(hwnd)) found = bar;
        }
        if (found) {
            auto w = platform::user::OwnWindow(found->hwnd);
            return w && (w->style & WS_VISIBLE) ? found : nullptr;
        }
        auto w = platform::user::FindLocal(hwnd);
        hwnd = w ? w->parent : nullptr;
    }
    return nullptr;
}

int BarHeight() {
    return hw::BarHeight(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

HFONT LabelFont() {
    LOGFONTW lf{};
    lf.lfHeight = -(BarHeight() * 2 / 3);
    lf.lfWeight = FW_NORMAL;
    return CreateFontIndirectW(&lf);
}

// The same look as a message box's answers: the labels centred on their
// halves, in the highlight colours.
void Paint(HWND hwnd, const MenuBar& bar) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    if (bar.ownBackground) {
        HBRUSH brush = CreateSolidBrush(bar.background);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    } else {
        FillRect(dc, &all, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    HFONT font = LabelFont();
    HGDIOBJ old = SelectObject(dc, font);
    for (int i = 0; i < 2; ++i) {
        if (bar.keys[i].kind == SoftKey::Kind::None) continue;
        RECT half{i * all.right / 2, 0, (i + 1) * all.right / 2, all.bottom};
        DrawTextW(dc, bar.keys[i].label.c_str(), -1, &half,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
}

// A soft key pressed (or its half tapped): its command goes to the owner, its
// popup opens, or closes when it is the one open.
void Press(MenuBar& bar, int side) {
    const Key& key = bar.keys[side];
    if (key.kind == SoftKey::Kind::Command) {
        PostMessageW(bar.owner, WM_COMMAND, WPARAM(key.id & 0xFFFF),
                     reinterpret_cast<LPARAM>(bar.hwnd));
    } else if (key.kind == SoftKey::Kind::Popup) {
        platform::user::PopupRequest request;
        request.menu = key.menu;
        request.rightSide = side == 1;
        request.softKey = side == 0 ? VK_TSOFT1 : VK_TSOFT2;
        request.notify = bar.owner;
        request.source = bar.hwnd;
        platform::user::OpenPopupMenu(request);
    }
}

// SHCMBM_GETSUBMENU: the popup of the soft key with command id `id`. Our menu
// bar resources give a popup soft key no id of its own; a bar's only popup
// without one answers to any id that names none of its other soft keys.
HMENU SubMenu(const MenuBar& bar, UINT id) {
    const Key* idless = nullptr;
    int idlessCount = 0;
    for (const Key& key : bar.keys) {
        if (key.kind == SoftKey::Kind::None) continue;
        if (key.id == id && key.id != 0)
            return key.kind == SoftKey::Kind::Popup ? key.menu : nullptr;
        if (key.kind == SoftKey::Kind::Popup && key.id == 0) {
            idless = &key;
            ++idlessCount;
        }
    }
    return idlessCount == 1 ? idless->menu : nullptr;
}

void Forget(HWND hwnd) {
    std::shared_ptr<MenuBar> bar;
    {
        std::lock_guard lock(g_lock);
        auto it = Bars().find(WireHandle(hwnd));
        if (it == Bars().end()) return;
        bar = it->second;
        Bars().erase(it);
    }
    if (WireHandle(platform::user::OpenPopupSource()) == WireHandle(hwnd))
        platform::user::ClosePopupMenu();
    for (Key& key : bar->keys)
        if (key.menu) DestroyMenu(key.menu);
}

LRESULT BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto bar = BarOf(hwnd);
    if (!bar) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, *bar);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case SHCMBM_GETSUBMENU:
            return reinterpret_cast<LRESULT>(SubMenu(*bar, UINT(lParam)));
        case WM_KEYDOWN:
            bar->pressed[wParam & 0xFF] = true;
            return 0;
        case WM_KEYUP: {
            // A soft key counts on its release, when it was pressed while the
            // bar was there.
            UINT vk = UINT(wParam & 0xFF);
            if (!bar->pressed[vk]) return 0;
            bar->pressed[vk] = false;
            if (vk == VK_TSOFT1) Press(*bar, 0);
            if (vk == VK_TSOFT2) Press(*bar, 1);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            RECT all;
            GetClientRect(hwnd, &all);
            bar->tappedHalf = short(LOWORD(lParam)) < all.right / 2 ? 0 : 1;
            return 0;
        }
        case WM_LBUTTONUP: {
            RECT all;
            GetClientRect(hwnd, &all);
            int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
            int half = x < all.right / 2 ? 0 : 1;
            bool inside = x >= 0 && y >= 0 && x < all.right && y < all.bottom;
            if (inside && half == bar->tappedHalf) Press(*bar, half);
            bar->tappedHalf = -1;
            return 0;
        }
        case WM_DESTROY:
            Forget(hwnd);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool RegisterBarClass() {
    WNDCLASSW existing;
    if (GetClassInfoW(nullptr, kBarClass, &existing)) return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = BarProc;
    wc.lpszClassName = kBarClass;
    return RegisterClassW(&wc) != 0;
}

Key MakeKey(const SoftKey& source) {
    Key key;
    key.kind = source.kind;
    key.id = source.command;
    key.label = source.label;
    if (source.kind == SoftKey::Kind::Popup) {
        key.menu = CreatePopupMenu();
        for (const auto& item : source.items)
            AppendMenuW(key.menu, item.separator ? MF_SEPARATOR : MF_STRING, item.command,
                        item.label.c_str());
    }
    return key;
}

bool IsKey(UINT msg) {
    return msg == WM_KEYDOWN || msg == WM_KEYUP;
}

bool IsTap(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK;
}

LPARAM PackPoint(int x, int y) {
    return LPARAM(DWORD(WORD(x)) | (DWORD(WORD(y)) << 16));
}

// Aims a tap at `target`, its point made relative to that window.
void AimTap(MSG& msg, HWND target, POINT screen) {
    RECT place{};
    GetWindowRect(target, &place);
    msg.hwnd = target;
    msg.lParam = PackPoint(screen.x - place.left, screen.y - place.top);
}

}  // namespace

void RouteInputToMenus(MSG& msg) {
    if (!msg.hwnd || (!IsKey(msg.message) && !IsTap(msg.message))) return;
    HWND popup = platform::user::OpenPopupWindow();
    if (IsKey(msg.message)) {
        if (popup) {
            msg.hwnd = popup;
            return;
        }
        UINT vk = UINT(msg.wParam & 0xFF);
        if (vk != VK_TSOFT1 && vk != VK_TSOFT2) return;
        auto bar = BarFor(msg.hwnd);
        // A soft key the bar has nothing on goes where it was going.
        if (bar && bar->keys[vk == VK_TSOFT1 ? 0 : 1].kind != SoftKey::Kind::None)
            msg.hwnd = bar->hwnd;
        return;
    }
    POINT screen{short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
    if (!ClientToScreen(msg.hwnd, &screen)) return;
    // An open popup takes every tap: one outside it closes it.
    if (popup) return AimTap(msg, popup, screen);
    if (BarOf(msg.hwnd)) return;
    std::vector<HWND> candidates;
    {
        std::lock_guard lock(g_lock);
        for (const auto& [wire, bar] : Bars()) candidates.push_back(bar->hwnd);
    }
    for (HWND hwnd : candidates) {
        auto w = platform::user::OwnWindow(hwnd);
        RECT place{};
        if (!w || !(w->style & WS_VISIBLE) || !GetWindowRect(hwnd, &place)) continue;
        if (screen.x >= place.left && screen.x < place.right && screen.y >= place.top &&
            screen.y < place.bottom)
            return AimTap(msg, hwnd, screen);
    }
}

void OnWindowGone(HWND hwnd) {
    std::vector<HWND> owned;
    {
        std::lock_guard lock(g_lock);
        for (const auto& [wire, bar] : Bars())
            if (WireHandle(bar->owner) == WireHandle(hwnd)) owned.push_back(bar->hwnd);
    }
    for (HWND bar : owned)
        if (platform::user::OwnWindow(bar)) DestroyWindow(bar);
}

void OnOwnerShown(HWND hwnd, bool visible) {
    std::vector<std::shared_ptr<MenuBar>> owned;
    {
        std::lock_guard lock(g_lock);
        for (const auto& [wire, bar] : Bars()) {
            HWND top = bar->owner;
            while (HWND up = GetParent(top)) top = up;
            if (WireHandle(top) == WireHandle(hwnd)) owned.push_back(bar);
        }
    }
    for (const auto& bar : owned) {
        auto w = platform::user::OwnWindow(bar->hwnd);
        if (!w) continue;
        if (!visible && (w->style & WS_VISIBLE)) {
            bar->hiddenWithOwner = true;
            ShowWindow(bar->hwnd, SW_HIDE);
        } else if (visible && bar->hiddenWithOwner) {
            bar->hiddenWithOwner = false;
            ShowWindow(bar->hwnd, SW_SHOWNA);
        }
    }
}

}  // namespace platform::shell

using namespace platform::shell;

BOOL SHCreateMenuBar(PSHMENUBARINFO info) {
    // The phone's record was 36 bytes, with 32-bit handles; programs written for
    // it say 36, and the record they hand over is ours, so 36 stands for the
    // whole record. Otherwise the record must reach hwndMB (where the bar is
    // handed back), and clrBk is read only when the record holds it.
    constexpr DWORD kPhoneRecordSize = 36;
    constexpr DWORD kSmallest = DWORD(offsetof(SHMENUBARINFO, hwndMB) + sizeof(HWND));
    if (!info || (info->cbSize != kPhoneRecordSize && info->cbSize < kSmallest)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->hwndMB = nullptr;
    if (!platform::user::OwnWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (info->dwFlags & SHCMBF_HMENU) {
        // Classic menu resources are not made on this device.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto bar = std::make_shared<MenuBar>();
    bar->owner = info->hwndParent;
    bool holdsColour = info->cbSize == kPhoneRecordSize ||
                       info->cbSize >= offsetof(SHMENUBARINFO, clrBk) + sizeof(COLORREF);
    if ((info->dwFlags & SHCMBF_COLORBK) && holdsColour) {
        bar->ownBackground = true;
        bar->background = info->clrBk;
    }
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        auto module = reinterpret_cast<HMODULE>(info->hInstRes);
        WORD id = WORD(info->nToolBarId);
        auto resource = platform::resources::LoadMenuBar(module, id);
        if (!resource) {
            bool present = platform::resources::FindResourceBytes(
                               module, platform::resources::kTypeMenuBar, id)
                               .has_value();
            SetLastError(present ? ERROR_BAD_FORMAT : ERROR_RESOURCE_NAME_NOT_FOUND);
            return FALSE;
        }
        bar->keys[0] = MakeKey(resource->left);
        bar->keys[1] = MakeKey(resource->right);
    }
    auto dropMenus = [&] {
        for (Key& key : bar->keys)
            if (key.menu) DestroyMenu(key.menu);
    };
    if (!RegisterBarClass()) {
        dropMenus();
        return FALSE;
    }
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    int barHeight = BarHeight();
    // Owned by its window's top-level window, the bar comes forward with it and
    // never takes the foreground from it.
    HWND hwnd =
        CreateWindowExW(WS_EX_NOACTIVATE, kBarClass, u"", WS_POPUP, 0, height - barHeight, width,
                        barHeight, info->hwndParent, nullptr, info->hInstRes, nullptr);
    if (!hwnd) {
        dropMenus();
        return FALSE;
    }
    bar->hwnd = hwnd;
    {
        HWND top = info->hwndParent;
        while (HWND up = GetParent(top)) top = up;
        platform::gdi::SetPlaceOwner(hwnd, top);
    }
    // A top-level owner that reaches into the bar's place ends above it, as the
    // shell makes room for a program's soft keys.
    if (!GetParent(info->hwndParent)) {
        RECT owner{};
        if (GetWindowRect(info->hwndParent, &owner) && owner.bottom > height - barHeight &&
            owner.top < height - barHeight)
            MoveWindow(info->hwndParent, owner.left, owner.top, owner.right - owner.left,
                       height - barHeight - owner.top, TRUE);
    }
    {
        std::lock_guard lock(g_lock);
        Bars()[WireHandle(hwnd)] = bar;
    }
    if (!(info->dwFlags & SHCMBF_HIDDEN)) {
        ShowWindow(hwnd, SW_SHOWNA);
        // A bar made before its owner is shown must not take the foreground
        // that the owner gets when it appears.
        if (WireHandle(GetForegroundWindow()) == WireHandle(hwnd)) {
            HWND top = info->hwndParent;
            while (HWND up = GetParent(top)) top = up;
            SetForegroundWindow(top);
        }
        UpdateWindow(hwnd);
    }
    info->hwndMB = hwnd;
    return TRUE;
}

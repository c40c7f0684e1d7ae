/*
 * Shows a help page in a window and scrolls it by key. OpenViewer creates the window and keeps a
 * Viewer in the window's user data; it holds the page, the fonts, the layout and the scroll
 * position, and ViewerProc reaches it through Of. Painting lays the page out again only when the
 * text width has changed. It draws just the lines in view, and a scroll bar when the page is
 * taller than the window. Keys scroll through ClampScroll and PageStep or close the window.
 * WM_DESTROY frees the Viewer, brings back the window that was in front and ends the message loop.
 * RegisterViewer must succeed before OpenViewer.
 */
#include "viewer_window.h"

#include <algorithm>
#include <array>
#include <memory>

#include "device_config.h"
#include "help_viewer.h"
#include "page_layout.h"
#include "page_scroll.h"

namespace helpview {
namespace {

constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(24, 24, 24);
constexpr COLORREF kHeading = RGB(18, 52, 98);
constexpr COLORREF kScrollTrack = RGB(226, 230, 236);
constexpr COLORREF kScrollThumb = RGB(120, 134, 156);

// The fonts of the page: body text plain and bold, and the six headings.
class Fonts {
public:
    // Sizes are given for a screen whose shorter side is 240 pixels; a
    // landscape screen reads at the size of its portrait twin.
    Fonts() {
        // On a 480 by 640 screen the side is 480, so the 12-pixel body size becomes 24; no size
        // goes below 9.
        int side = std::min(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        auto scaled = [side](int pixels) { return std::max(9, pixels * side / 240); };
        // Index 0 is body text and 1 to 6 the heading levels, the same index TextStyle::heading
        // gives.
        static constexpr int kHeadingSizes[7] = {12, 18, 16, 15, 13, 12, 12};
        for (int level = 0; level <= 6; ++level) {
            sizes_[level] = scaled(kHeadingSizes[level]);
            // A heading's plain slot is bold too, so heading text is bold whatever its style's
            // bold flag says.
            fonts_[level][0] = Make(sizes_[level], level > 0);
            fonts_[level][1] = Make(sizes_[level], true);
        }
    }
    // The fonts are GDI objects owned here; copying is deleted so that each is deleted just once.
    ~Fonts() {
        for (auto& pair : fonts_)
            for (HFONT font : pair) DeleteObject(font);
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The heading level indexes the arrays unchecked, so it must be 0 to 6.
    HFONT For(TextStyle style) const { return fonts_[style.heading][style.bold ? 1 : 0]; }
    // A line is a quarter taller than its letters.
    int LineHeight(TextStyle style) const { return sizes_[style.heading] * 5 / 4; }
    int BodySize() const { return sizes_[0]; }

private:
    static HFONT Make(int height, bool bold) {
        LOGFONTW font{};
        // A negative height asks GDI for the character height rather than the cell height.
        font.lfHeight = -height;
        font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        return CreateFontIndirectW(&font);
    }

    std::array<int, 7> sizes_{};
    std::array<std::array<HFONT, 2>, 7> fonts_{};
};

struct Viewer {
    Page page;
    HWND previous = nullptr;
    Fonts fonts;
    PageLayout layout;
    // A TextWidth is at least 1, so -1 never matches and the first LaidOut call always lays the
    // page out.
    int laidOutWidth = -1;
    int scroll = 0;
};

// Null until OpenViewer stores the Viewer and again after WM_DESTROY clears it; messages sent
// while the window is being created see null, so handlers check.
Viewer* Of(HWND hwnd) {
    return reinterpret_cast<Viewer*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
}

int Margin(const Viewer& viewer) {
    // Half the body size, at least 3: a 12-pixel body gives 6.
    return std::max(3, viewer.fonts.BodySize() / 2);
}

// The text area's width: the client less the margins and the scroll bar.
int TextWidth(HWND hwnd, const Viewer& viewer) {
    RECT client;
    GetClientRect(hwnd, &client);
    // Never below 1, so LayOut always gets a width it can fill.
    return std::max(1, int(client.right) - 3 * Margin(viewer));
}

int ViewHeight(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The client rectangle starts at 0, so its bottom is the view's height.
    return int(client.bottom);
}

// The page laid out for the window's width, again only when that changed.
const PageLayout& LaidOut(HWND hwnd, Viewer& viewer) {
    int width = TextWidth(hwnd, viewer);
    if (width == viewer.laidOutWidth) return viewer.layout;
    // The measure lambda uses this DC by reference, so all measuring must happen in LayOut before
    // ReleaseDC.
    HDC dc = GetDC(hwnd);
    LayoutMetrics metrics;
    metrics.width = width;
    metrics.indent = viewer.fonts.BodySize() * 3 / 2;
    metrics.gap = viewer.fonts.BodySize() / 2;
    metrics.measure = [&](std::u16string_view text, TextStyle style) {
        HGDIOBJ old = SelectObject(dc, viewer.fonts.For(style));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size);
        SelectObject(dc, old);
        return int(size.cx);
    };
    metrics.lineHeight = [&](TextStyle style) { return viewer.fonts.LineHeight(style); };
    // Measuring selects each style's font and puts the old one back, so the DC is returned as it
    // was got.
    viewer.layout = LayOut(viewer.page, metrics);
    ReleaseDC(hwnd, dc);
    viewer.laidOutWidth = width;
    return viewer.layout;
}

int PageHeight(HWND hwnd, Viewer& viewer) {
    // The margins above and below the text count, so the bottom scroll position shows the last
    // line and a margin under it.
    return LaidOut(hwnd, viewer).height + 2 * Margin(viewer);
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Paint(HWND hwnd, Viewer& viewer) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // The whole client is filled here because WM_ERASEBKGND erases nothing.
    Fill(dc, client, kBack);
    const PageLayout& layout = LaidOut(hwnd, viewer);
    int margin = Margin(viewer);
    // At scroll 0 the first line sits one margin below the top.
    int top = margin - viewer.scroll;
    SetBkMode(dc, TRANSPARENT);
    for (const Line& line : layout.lines) {
        int y = top + line.y;
        // Lines above the view are skipped; lines come in order of y, so the first one below the
        // view ends the loop.
        if (y + line.height <= 0) continue;
        if (y >= client.bottom) break;
        for (const Piece& piece : line.pieces) {
            HGDIOBJ old = SelectObject(dc, viewer.fonts.For(piece.style));
            SetTextColor(dc, piece.style.heading ? kHeading : kText);
            // Pieces of one line share its baseline: a smaller piece sits
            // lower in a taller line.
            int below = line.height - viewer.fonts.LineHeight(piece.style);
            ExtTextOutW(dc, margin + piece.x, y + below, 0, nullptr, piece.text.c_str(),
                        UINT(piece.text.size()), nullptr);
            SelectObject(dc, old);
        }
    }
    // A page taller than the screen shows where the view is on it.
    int pageHeight = PageHeight(hwnd, viewer);
    if (pageHeight > client.bottom) {
        int barWidth = std::max(2, margin / 2);
        RECT track{client.right - barWidth - 1, 0, client.right - 1, client.bottom};
        Fill(dc, track, kScrollTrack);
        // The thumb shows the view's share of the page: a view of 300 in a page of 900 at scroll
        // 300 gives top 100 and height 100, but never less than twice the bar's width.
        int thumbTop = int(long(viewer.scroll) * client.bottom / pageHeight);
        int thumbHeight =
            std::max(barWidth * 2, int(long(client.bottom) * client.bottom / pageHeight));
        Fill(dc,
             RECT{track.left, thumbTop, track.right,
                  std::min<LONG>(client.bottom, thumbTop + thumbHeight)},
             kScrollThumb);
    }
    EndPaint(hwnd, &ps);
}

void ScrollTo(HWND hwnd, Viewer& viewer, int wanted) {
    // The clamp uses the current layout, so the same call after a resize keeps the position inside
    // the new page.
    int scroll = ClampScroll(wanted, PageHeight(hwnd, viewer), ViewHeight(hwnd));
    // Nothing to redraw when the clamp leaves the position as it was, as for Up at the top.
    if (scroll == viewer.scroll) return;
    viewer.scroll = scroll;
    // No erase is asked for, since Paint fills the whole client.
    InvalidateRect(hwnd, nullptr, FALSE);
}

void OnKey(HWND hwnd, Viewer& viewer, WPARAM vk) {
    // One body line is the step for the up and down keys and the basis for the page step.
    int line = viewer.fonts.LineHeight(TextStyle{});
    int page = PageStep(ViewHeight(hwnd), line);
    switch (vk) {
        case VK_TUP:
            ScrollTo(hwnd, viewer, viewer.scroll - line);
            break;
        case VK_TDOWN:
            ScrollTo(hwnd, viewer, viewer.scroll + line);
            break;
        case VK_TLEFT:
            ScrollTo(hwnd, viewer, viewer.scroll - page);
            break;
        case VK_TRIGHT:
            ScrollTo(hwnd, viewer, viewer.scroll + page);
            break;
        case VK_TBACK:
            // Back closes the viewer; WM_DESTROY frees its state and ends the program.
            DestroyWindow(hwnd);
            break;
    }
}

LRESULT ViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Viewer* viewer = Of(hwnd);
    switch (msg) {
        case WM_PAINT:
            if (!viewer) break;
            Paint(hwnd, *viewer);
            return 0;
        case WM_ERASEBKGND:
            // Returning 1 tells Windows the background is done; Paint fills it.
            return 1;
        case WM_SIZE:
            // Re-clamping at the same position keeps the scroll valid after the size changes.
            if (viewer) ScrollTo(hwnd, *viewer, viewer->scroll);
            return 0;
        case WM_KEYDOWN:
            if (viewer) OnKey(hwnd, *viewer, wParam);
            return 0;
        case WM_COMMAND:
            // WinMain sends IDOK to a viewer already shown, so a newly opened page takes its
            // place.
            if (LOWORD(wParam) == IDOK) DestroyWindow(hwnd);
            return 0;
        case WM_ACTIVATE:
            // Taking focus on activation keeps the key messages coming to this window.
            if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
            return 0;
        case WM_DESTROY: {
            // The unique_ptr takes the Viewer back, to be deleted at the end of this block;
            // clearing the user data makes later messages find null.
            std::unique_ptr<Viewer> gone(viewer);
            SetWindowLongPtrW(hwnd, GWL_USERDATA, 0);
            // The program that opened the page is in front again.
            if (gone && gone->previous && IsWindow(gone->previous))
                SetForegroundWindow(gone->previous);
            // Ends WinMain's GetMessageW loop, whose exit code becomes 0.
            PostQuitMessage(0);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterViewer(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ViewerProc;
    wc.hInstance = instance;
    wc.lpszClassName = kViewerClass;
    return RegisterClassW(&wc) != 0;
}

HWND OpenViewer(HINSTANCE instance, Page page, const std::u16string& fallbackTitle, HWND previous) {
    auto viewer = std::make_unique<Viewer>();
    viewer->page = std::move(page);
    viewer->previous = previous;
    // WinMain passes the file's name, shown when the page has no title of its own.
    std::u16string title = viewer->page.title.empty() ? fallbackTitle : viewer->page.title;
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    int bar = hw::BarHeight(width, height);
    // The window starts below the top bar, BarHeight high, and fills the rest of the screen.
    HWND hwnd = CreateWindowExW(0, kViewerClass, title.c_str(), 0, 0, bar, width, height - bar,
                                nullptr, nullptr, instance, nullptr);
    if (!hwnd) return nullptr;
    // Stored only once CreateWindowExW has returned; if creation fails, the unique_ptr frees the
    // Viewer on return.
    SetWindowLongPtrW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(viewer.release()));
    // The soft key's bar takes its room from the bottom of the window.
    SHMENUBARINFO menu{};
    menu.cbSize = sizeof menu;
    menu.hwndParent = hwnd;
    menu.nToolBarId = kMenuBar;
    menu.hInstRes = instance;
    SHCreateMenuBar(&menu);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    UpdateWindow(hwnd);
    return hwnd;
}

}  // namespace helpview

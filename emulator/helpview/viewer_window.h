// The help viewer's window: the page as text under the status bar, scrolled
// with the d-pad (up and down by a line, left and right by a screen), closed
// with its soft key or Back.
#pragma once

#include "html_page.h"
#include "windows.h"

namespace helpview {

bool RegisterViewer(HINSTANCE instance);

// Shows `page` in front, titled with its title (or `fallbackTitle` when it has
// none). When it closes, `previous` comes back to the front.
HWND OpenViewer(HINSTANCE instance, Page page, const std::u16string& fallbackTitle, HWND previous);

}  // namespace helpview

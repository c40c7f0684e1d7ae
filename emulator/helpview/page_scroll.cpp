/*
 * Clamps a scroll position to the page and works out how far one page key moves.
 */
#include "page_scroll.h"

#include <algorithm>

namespace helpview {

int ClampScroll(int wanted, int pageHeight, int viewHeight) {
    return std::clamp(wanted, 0, std::max(0, pageHeight - viewHeight));
}

int PageStep(int viewHeight, int lineHeight) {
    return std::max(lineHeight, viewHeight - lineHeight);
}

}  // namespace helpview

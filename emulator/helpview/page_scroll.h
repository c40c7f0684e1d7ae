// Where a page that is taller than its view may be scrolled to.
#pragma once

namespace helpview {

// The scroll position `wanted` kept between the top of the page and the
// position that shows its bottom at the bottom of the view.
int ClampScroll(int wanted, int pageHeight, int viewHeight);

// How far a page key moves: a view less one line, so that the line at the
// edge is still seen after the move.
int PageStep(int viewHeight, int lineHeight);

}  // namespace helpview

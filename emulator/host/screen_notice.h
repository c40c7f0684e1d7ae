// A short notice the device shows over whatever is in front for a moment, as
// a phone answers its own keys: the ringer volume as a bar of levels after a
// volume key, "Keypad locked" with the way to unlock after a key pressed while
// the keypad is locked, or that the device has no voice recorder. It is drawn
// by the host over the composed picture, so it shows whichever program is in
// front, and it asks nothing of any program.
#pragma once

#include <optional>
#include <string>

#include "surface.h"

namespace hw::host {

struct ScreenNotice {
    std::u16string title;
    std::u16string text;       // a second line; may be empty
    std::optional<int> level;  // a bar of `levels` steps with this many filled
    int levels = 5;

    bool operator==(const ScreenNotice&) const = default;
};

// Paints `notice` as a box across the middle of `screen`.
void PaintScreenNotice(platform::gdi::Surface& screen, const ScreenNotice& notice);

}  // namespace hw::host

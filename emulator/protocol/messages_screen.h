// The device protocol: the screen and the cursor. Included by messages.h, whose request
// list gives these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// ---- the screen --------------------------------------------------------------------

// The screen as the user sees it (the status bar over the foreground program's
// picture), as PNG. With `knownStamp` equal to the current stamp the picture
// has not changed and `png` comes back empty, which lets a viewer ask often.
struct ScreenCapture {
    std::uint64_t knownStamp;  // 0: always send the picture
    HW_FIELDS(knownStamp)
    struct Reply {
        std::uint32_t status;
        std::uint64_t stamp;
        std::uint32_t width;
        std::uint32_t height;
        std::vector<std::uint8_t> png;
        HW_FIELDS(status, stamp, width, height, png)
    };
};

// ---- the cursor ---------------------------------------------------------------------
// The phone's one cursor is the wait cursor: a program shows it while it is busy,
// and the screen shows it over that program's picture while the program is in front.
struct CursorShow {
    std::uint32_t wait;  // 1 shows the wait cursor, 0 hides it
    HW_FIELDS(wait)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

}  // namespace hw::proto

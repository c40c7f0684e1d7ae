// Home and End, pressed with no call, bring the home screen back once the
// press has reached the window in front. The window that got the press also
// gets its release (and any auto-repeat between), even though the home screen
// is about to take the front; the home screen comes forward after the release.
// A press that a hook eats or a hot key takes never reaches the window in
// front, so it never comes here and never goes home.
#pragma once

#include <cstdint>
#include <map>

#include "input_router.h"

namespace hw::host {

class HomePress {
public:
    struct Delivery {
        std::uint64_t window = 0;  // where the key message goes; 0 for nowhere
        bool home = false;         // bring the home screen forward after it
    };

    // Where key `key`, on its way to the focus window, goes while `focus` is
    // the focus window of the program in front.
    Delivery Deliver(const Key& key, std::uint64_t focus);

private:
    std::map<std::uint32_t, std::uint64_t> held_;  // a home key's press -> its window
};

}  // namespace hw::host

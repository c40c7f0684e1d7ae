#include "home_press.h"

namespace hw::host {

HomePress::Delivery HomePress::Deliver(const Key& key, std::uint64_t focus) {
    auto it = held_.find(key.vk);
    if (key.down && key.repeat == 0) {
        // A new press: a home press is remembered with its window, any other
        // forgets a press whose release never came this way.
        if (key.home)
            held_[key.vk] = focus;
        else if (it != held_.end())
            held_.erase(it);
        return {focus, false};
    }
    if (it == held_.end()) return {focus, false};
    std::uint64_t window = it->second;
    if (key.down) return {window, false};
    held_.erase(it);
    return {window, true};
}

}  // namespace hw::host

// The item list of a combo box, apart from any window: adding (sorted or not),
// finding by prefix or whole text the way the combo box messages do, deleting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::controls {

class ComboItems {
public:
    explicit ComboItems(bool sorted = false) : sorted_(sorted) {}

    int Count() const { return int(items_.size()); }
    const std::u16string& At(int index) const { return items_[size_t(index)]; }
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    // Adds at the end, or in order (ignoring case; after equal items) when
    // sorted; returns the new item's index.
    int Add(std::u16string text);
    // Inserts before `index` (-1: at the end); returns the index, or -1.
    int Insert(int index, std::u16string text);
    bool Delete(int index);
    void Clear() { items_.clear(); }

    // The first item after `start` (-1: from the first) whose text begins with
    // `prefix` (or equals `text` when `exact`), ignoring case, going round to
    // the beginning; -1 when there is none. An empty prefix matches any item.
    int Find(int start, std::u16string_view text, bool exact) const;

private:
    bool sorted_;
    std::vector<std::u16string> items_;
};

}  // namespace platform::controls

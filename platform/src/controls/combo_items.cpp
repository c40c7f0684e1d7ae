/*
 * Keeps a combo box's item strings in a vector and applies its add, insert, delete and find rules,
 * using a case-insensitive comparison over ASCII and Latin-1 letters. Sorted adding places each
 * item after every item that compares equal to it, so equal items keep their arrival order. Find
 * searches round the list, starting after a given index.
 */
#include "combo_items.h"

#include <algorithm>

namespace platform::controls {
namespace {

char16_t Lower(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c - u'A' + u'a');
    // Latin-1 capitals (not the multiplication sign).
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 0x20);
    return c;
}

// Compares letter by letter with case folded. When one text is a prefix of the other, the shorter
// sorts first, so "app" comes before "apple".
int Compare(std::u16string_view a, std::u16string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return prefix.size() <= text.size() && Compare(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

int ComboItems::Add(std::u16string text) {
    if (!sorted_) {
        items_.push_back(std::move(text));
        return Count() - 1;
    }
    // upper_bound gives the position after the last equal item. In the test, "apple" lands at
    // index 1, after "Apple".
    auto at = std::upper_bound(
        items_.begin(), items_.end(), text,
        [](const std::u16string& a, const std::u16string& b) { return Compare(a, b) < 0; });
    int index = int(at - items_.begin());
    items_.insert(at, std::move(text));
    return index;
}

int ComboItems::Insert(int index, std::u16string text) {
    if (index == -1) index = Count();
    if (index < 0 || index > Count()) return -1;
    items_.insert(items_.begin() + index, std::move(text));
    return index;
}

bool ComboItems::Delete(int index) {
    if (!Valid(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
}

int ComboItems::Find(int start, std::u16string_view text, bool exact) const {
    int n = Count();
    if (n == 0) return -1;
    // An invalid start, such as -1 or 99 in a list of 5, searches from index 0. Start 4 of 5 wraps
    // to index 0 as well, and the start item itself is tried last.
    int first = Valid(start) ? start + 1 : 0;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (exact ? Compare(items_[size_t(i)], text) == 0 : StartsWith(items_[size_t(i)], text))
            return i;
    }
    return -1;
}

}  // namespace platform::controls

/*
 * Keeps an edit control's text with an anchor and a caret as indices into it, and applies typing,
 * pasting, deleting and caret moves to them. Every edit writes through text_ and then collapses
 * anchor_ and caret_ to one index. Type checks a single character and hands it to Replace;
 * DeleteForward widens the selection forward and hands off to DeleteBack. BreakAt and BreakBefore
 * measure a CR LF as one two-unit step, so Move, the deletes and MoveLine step over both units at
 * once. The limit counts UTF-16 units and is checked before anything is inserted.
 */
#include "edit_buffer.h"

#include <algorithm>

namespace platform::controls {

// Pins an index into 0..size; with "abc", -4 becomes 0 and 9 becomes 3.
int EditBuffer::Clamp(int at) const {
    return std::clamp(at, 0, int(text_.size()));
}

void EditBuffer::SetText(std::u16string_view text) {
    // Only the length is applied here, not the digit or line filters; with limit 5, "1234567"
    // keeps "12345".
    text_.assign(text.substr(0, std::min<size_t>(text.size(), size_t(limit))));
    anchor_ = caret_ = int(text_.size());
}

void EditBuffer::Select(int anchor, int caret) {
    // The caret is resolved first because a negative anchor copies the already clamped caret:
    // Select(-1, 2) on "1234" leaves an empty selection at 2, and Select(0, -1) selects
    // everything.
    caret_ = caret < 0 ? int(text_.size()) : Clamp(caret);
    anchor_ = anchor < 0 ? caret_ : Clamp(anchor);
}

bool EditBuffer::Replace(std::u16string_view text) {
    std::u16string accepted;
    for (char16_t ch : text) {
        // A character failing a filter is dropped, not the whole paste: "12-34-56" in a
        // digits-only buffer keeps "123456".
        if (digitsOnly && (ch < u'0' || ch > u'9')) continue;
        if (!multiline && (ch == u'\r' || ch == u'\n')) continue;
        accepted.push_back(ch);
    }
    int start = SelectionStart(), end = SelectionEnd();
    // Room is the limit minus the text that survives the replace; with limit 5 and "23" selected
    // in "1234", 5 - (4 - 2) = 3 units may go in.
    int room = limit - (int(text_.size()) - (end - start));
    // Text already longer than the limit, when the limit was lowered after SetText, would make
    // room negative; it counts as none.
    if (room < 0) room = 0;
    if (int(accepted.size()) > room) accepted.resize(size_t(room));
    // An empty insert over a non-empty selection still deletes the selection and returns true.
    if (accepted.empty() && start == end) return false;
    text_.replace(size_t(start), size_t(end - start), accepted);
    anchor_ = caret_ = start + int(accepted.size());
    return true;
}

bool EditBuffer::Type(char16_t ch) {
    // Refused up front because in Replace a filtered-out character would still delete a non-empty
    // selection.
    if (digitsOnly && (ch < u'0' || ch > u'9')) return false;
    if (ch == u'\n' && !multiline) return false;
    int start = SelectionStart(), end = SelectionEnd();
    // Full means no room once the selection is gone: with limit 4 and "1234", typing with nothing
    // selected is refused, but with all four selected it replaces them.
    if (int(text_.size()) - (end - start) >= limit) return false;
    return Replace(std::u16string_view(&ch, 1));
}

bool EditBuffer::NewLine() {
    if (!multiline) return false;
    int start = SelectionStart(), end = SelectionEnd();
    // Both units must fit: with limit 3 and "ab", 2 + 2 > 3 is refused, while with "ab" selected 0
    // + 2 fits.
    if (int(text_.size()) - (end - start) + 2 > limit) return false;
    // A line break is no typed character: a digits-only field takes it too,
    // so that a list of numbers goes one to a line.
    text_.replace(size_t(start), size_t(end - start), u"\r\n");
    anchor_ = caret_ = start + 2;
    return true;
}

int EditBuffer::BreakAt(int at) const {
    int size = int(text_.size());
    // Out of range, including at the end of the text, there is no break; a CR not followed by LF
    // counts 0 and is an ordinary character.
    if (at < 0 || at >= size) return 0;
    if (text_[size_t(at)] == u'\n') return 1;
    return text_[size_t(at)] == u'\r' && at + 1 < size && text_[size_t(at + 1)] == u'\n' ? 2 : 0;
}

int EditBuffer::BreakBefore(int at) const {
    if (at <= 0 || at > int(text_.size()) || text_[size_t(at - 1)] != u'\n') return 0;
    // In "a\r\nb" at 3, text[2] is LF and text[1] is CR, so 2.
    return at >= 2 && text_[size_t(at - 2)] == u'\r' ? 2 : 1;
}

bool EditBuffer::DeleteBack() {
    if (anchor_ == caret_) {
        if (caret_ == 0) return false;
        // With nothing selected, selects the one step before the caret and shares the erase below;
        // in "a\r\nb" with the caret at 3 the anchor goes to 1 and "ab" is left.
        anchor_ = caret_ - std::max(1, BreakBefore(caret_));
    }
    int start = SelectionStart(), end = SelectionEnd();
    text_.erase(size_t(start), size_t(end - start));
    anchor_ = caret_ = start;
    return true;
}

bool EditBuffer::DeleteForward() {
    if (anchor_ == caret_) {
        if (caret_ >= int(text_.size())) return false;
        // Selects forward from the caret, so DeleteBack erases that selection and the caret stays
        // where it was.
        anchor_ = caret_ + std::max(1, BreakAt(caret_));
    }
    return DeleteBack();
}

void EditBuffer::MoveTo(int at, bool extend) {
    caret_ = Clamp(at);
    if (!extend) anchor_ = caret_;
}

void EditBuffer::Move(int by, bool extend) {
    // Without extending, a selection collapses to the side the caret moves to.
    if (!extend && anchor_ != caret_) {
        // Moving left out of a full selection puts the caret at 0; moving right puts it at the
        // end.
        MoveTo(by < 0 ? SelectionStart() : SelectionEnd(), false);
        return;
    }
    int at = caret_;
    for (int step = 0; step < (by < 0 ? -by : by); ++step)
        at = by < 0 ? at - std::max(1, BreakBefore(at)) : at + std::max(1, BreakAt(at));
    MoveTo(at, extend);
}

int EditBuffer::LineStart(int at) const {
    at = Clamp(at);
    while (at > 0 && text_[size_t(at - 1)] != u'\n') --at;
    return at;
}

int EditBuffer::LineEnd(int at) const {
    at = Clamp(at);
    while (at < int(text_.size()) && !BreakAt(at)) ++at;
    return at;
}

void EditBuffer::MoveLine(int by, bool extend) {
    // The column counts UTF-16 units from the start of the caret's line.
    int column = caret_ - LineStart(caret_);
    int at = LineStart(caret_);
    bool moved = false;
    for (int i = 0; i < (by < 0 ? -by : by); ++i) {
        if (by < 0) {
            // At the first line, or below at the last, the loop stops; when no line was crossed
            // the caret stays put.
            if (at == 0) break;
            at = LineStart(at - 1);
        } else {
            int end = LineEnd(at);
            if (end >= int(text_.size())) break;
            at = end + BreakAt(end);
        }
        moved = true;
    }
    // The column is cut to the target line's end: in "first line\nab\nthird line" from caret 4
    // down, "ab" runs 11..13, so min(15, 13) gives 13.
    MoveTo(moved ? std::min(at + column, LineEnd(at)) : caret_, extend);
}

}  // namespace platform::controls

// The text of an edit control and what typing does to it, apart from any
// window: the selection (anchor and caret), replacing it, deleting around the
// caret, moving the caret, the digits-only and length limits.
#pragma once

#include <string>
#include <string_view>

namespace platform::controls {

class EditBuffer {
public:
    const std::u16string& Text() const { return text_; }
    int Anchor() const { return anchor_; }
    int Caret() const { return caret_; }
    int SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }

    bool digitsOnly = false;
    bool multiline = false;
    int limit = 0x7FFFFFFE;  // characters

    // Replaces all the text (cut to the limit); the caret goes to its end.
    void SetText(std::u16string_view text);
    // Selects from `anchor` to `caret`; -1 for `anchor` removes the selection,
    // -1 for `caret` means the end of the text.
    void Select(int anchor, int caret);
    // Types one character over the selection. False when it is refused
    // (a non-digit in a digits-only control, the limit reached) or changes nothing.
    bool Type(char16_t ch);
    // Types a line break (CR LF, as the phone's multi-line fields keep it) over
    // the selection, also in a digits-only field. False in a single-line
    // control or when both characters do not fit.
    bool NewLine();
    // Pastes text over the selection, as much as the limit lets in.
    bool Replace(std::u16string_view text);
    // Deletes the selection, or the character before (Backspace) or after the caret.
    bool DeleteBack();
    bool DeleteForward();
    // Moves the caret by `by` characters (a line break, CR LF or LF, counts as one); with
    // `extend` the selection grows, otherwise it is dropped.
    void Move(int by, bool extend);
    void Home(bool extend) { MoveTo(LineStart(caret_), extend); }
    void End(bool extend) { MoveTo(LineEnd(caret_), extend); }
    // Moves to the line above or below (multi-line), keeping the column.
    void MoveLine(int by, bool extend);

    int LineStart(int at) const;
    int LineEnd(int at) const;

private:
    void MoveTo(int at, bool extend);
    int Clamp(int at) const;
    // The length of the line break that starts at `at` / ends at `at`: 2 for
    // CR LF, 1 for a lone LF, else 0. The caret never stands inside a CR LF.
    int BreakAt(int at) const;
    int BreakBefore(int at) const;

    std::u16string text_;
    int anchor_ = 0;
    int caret_ = 0;
};

}  // namespace platform::controls

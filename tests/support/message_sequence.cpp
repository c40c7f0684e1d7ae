/*
 * Checks a recorded message sequence against an expected one by backtracking search, and builds
 * the failure text when no reading fits. MatchesSequence starts a Matcher at the first entry and
 * first recorded message. From takes plain and optional entries one at a time and hands each run
 * of any-order entries to Run. Run tries every unused entry that fits the current message, then
 * returns to From past the run. Fits judges a single pair, and Describe prints an entry through
 * MessageName and Hex.
 */
#include "message_sequence.h"

#include <algorithm>

#include "message_names.h"

namespace hw::test {
namespace {

// Tries every reading of the expected sequence against the recorded one: an
// optional entry present or not, a run of any-order entries in each order the
// recorded messages allow. The sequences of a test are a few dozen messages,
// so the search is small; it keeps the furthest recorded message it reached for
// the failure message.
class Matcher {
public:
    Matcher(const std::vector<RecordedMessage>& seen, const std::vector<ExpectedMessage>& expected)
        : seen_(seen), expected_(expected) {}

    // From(e, s) is true when expected[e..] accounts for exactly seen[s..]. An optional entry is
    // tried as present first and then skipped. With an optional WM_TIMER wParam 1 before WM_TIMER
    // wParam 2 and one recorded WM_TIMER 2, the first try fails and the skip succeeds.
    bool From(size_t e, size_t s) {
        // Noted on every call, including readings that later fail, so Furthest is the deepest
        // point that any reading reached.
        furthest_ = std::max(furthest_, s);
        // Only a fully consumed recording matches, so an extra message at the end fails.
        if (e == expected_.size()) return s == seen_.size();
        const ExpectedMessage& entry = expected_[e];
        if (entry.flags & kAnyOrder) {
            // Takes every consecutive any-order entry, so two such runs side by side act as one
            // run.
            size_t end = e;
            while (end < expected_.size() && (expected_[end].flags & kAnyOrder)) ++end;
            std::vector<bool> used(end - e, false);
            return Run(e, end, used, s);
        }
        if (s < seen_.size() && Fits(entry, seen_[s]) && From(e + 1, s + 1)) return true;
        return (entry.flags & kOptional) && From(e + 1, s);
    }

    size_t Furthest() const { return furthest_; }

private:
    // The any-order run expected[begin, end), with `used` entries already
    // matched, continuing at recorded message `s`.
    bool Run(size_t begin, size_t end, std::vector<bool>& used, size_t s) {
        furthest_ = std::max(furthest_, s);
        bool complete = true;
        for (size_t i = 0; i < used.size(); ++i)
            if (!used[i] && !(expected_[begin + i].flags & kOptional)) complete = false;
        // Leaving is tried before matching more, once every non-optional entry is used, so
        // optional members may stay unmatched.
        if (complete && From(end, s)) return true;
        if (s == seen_.size()) return false;
        for (size_t i = 0; i < used.size(); ++i) {
            if (used[i] || !Fits(expected_[begin + i], seen_[s])) continue;
            used[i] = true;
            // Backtracks: when going on with this entry fails, the entry is freed and the next
            // fitting one is tried.
            if (Run(begin, end, used, s + 1)) return true;
            used[i] = false;
        }
        return false;
    }

    const std::vector<RecordedMessage>& seen_;
    const std::vector<ExpectedMessage>& expected_;
    size_t furthest_ = 0;
};

}  // namespace

std::string Describe(const ExpectedMessage& m) {
    std::string text = (m.window.empty() ? "*" : m.window) + " " + MessageName(m.message);
    if (m.wParam) text += " wParam " + Hex(static_cast<unsigned long long>(*m.wParam));
    if (m.lParam) {
        text += " lParam ";
        // The mask is printed only when it differs from the default all-ones.
        if (m.lParamMask != ~LPARAM(0))
            text += "&" + Hex(static_cast<unsigned long long>(m.lParamMask)) + " ";
        text += Hex(static_cast<unsigned long long>(*m.lParam));
    }
    if (m.delivery == Delivery::Sent) text += " sent";
    if (m.delivery == Delivery::Posted) text += " posted";
    if (m.flags & kOptional) text += " optional";
    if (m.flags & kAnyOrder) text += " any-order";
    return text;
}

// An absent window, wParam or lParam matches anything, and lParam compares only masked bits. An
// expected Sent or Posted rejects a recorded Either.
bool Fits(const ExpectedMessage& expected, const RecordedMessage& seen) {
    if (expected.message != seen.message) return false;
    if (!expected.window.empty() && expected.window != seen.window) return false;
    if (expected.wParam && *expected.wParam != seen.wParam) return false;
    if (expected.lParam &&
        (*expected.lParam & expected.lParamMask) != (seen.lParam & expected.lParamMask))
        return false;
    return expected.delivery == Delivery::Either || expected.delivery == seen.delivery;
}

::testing::AssertionResult MatchesSequence(const std::vector<RecordedMessage>& seen,
                                           const std::vector<ExpectedMessage>& expected) {
    Matcher matcher(seen, expected);
    if (matcher.From(0, 0)) return ::testing::AssertionSuccess();
    size_t at = matcher.Furthest();
    auto failure = ::testing::AssertionFailure();
    // The first form names a recorded message that no reading got past. The second means some
    // reading used up the whole recording while entries were left.
    if (at < seen.size())
        failure << "the messages differ from seen #" << at << " on\n";
    else
        failure << "messages are missing after the last one seen\n";
    failure << "expected:\n";
    for (size_t i = 0; i < expected.size(); ++i)
        failure << "    " << i << "  " << Describe(expected[i]) << "\n";
    failure << "seen:\n";
    for (size_t i = 0; i < seen.size(); ++i)
        failure << (i == at ? "  > " : "    ") << i << "  " << Describe(seen[i]) << "\n";
    if (seen.empty()) failure << "    (nothing)\n";
    return failure;
}

}  // namespace hw::test

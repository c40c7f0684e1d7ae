// The check of a recorded message sequence against the one a test expects:
// every recorded message must be accounted for, in order, except where the
// test allows a message to be missing or a run of messages to come in any
// order. A mismatch fails with both sequences printed by message name.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "message_recorder.h"

namespace hw::test {

// The message may be missing.
constexpr unsigned kOptional = 1u << 0;
// A run of consecutive entries with this flag may come in any order among
// themselves (each still exactly once, unless also optional).
constexpr unsigned kAnyOrder = 1u << 1;

struct ExpectedMessage {
    UINT message = 0;
    // Each member has its default here, so that a table entry names only what it checks.
    std::string window{};  // the window's label; empty for any window
    std::optional<WPARAM> wParam{};
    std::optional<LPARAM> lParam{};  // compared under lParamMask
    Delivery delivery = Delivery::Either;
    unsigned flags = 0;
    LPARAM lParamMask = ~LPARAM(0);
};

// "top WM_KEYDOWN wParam 0x26 posted optional".
std::string Describe(const ExpectedMessage& m);

// Whether one recorded message is the one an entry expects.
bool Fits(const ExpectedMessage& expected, const RecordedMessage& seen);

// Success when `seen` is exactly `expected` under its flags; otherwise a
// failure that prints both sequences and marks the first recorded message
// that no reading of the expected sequence accounts for.
::testing::AssertionResult MatchesSequence(const std::vector<RecordedMessage>& seen,
                                           const std::vector<ExpectedMessage>& expected);

}  // namespace hw::test

// The protocol's encoding: every field kind round-trips, and malformed input is
// refused rather than read past its end.
#include "wire.h"

#include <gtest/gtest.h>

#include "messages.h"

namespace {

using namespace hw;

TEST(Wire, RequestsRoundTripWithEmptyAndFullFields) {
    proto::RegSetValue empty{-2, u"", 4, {}};
    auto bytes = wire::Encode(empty);
    auto back = wire::Decode<proto::RegSetValue>(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->key, -2);
    EXPECT_TRUE(back->name.empty());
    EXPECT_TRUE(back->data.empty());

    proto::ListWindows::Reply list{
        {{0x10000, 0, 7, u"Hushwarden", u"Main", 1, 2, true, 0, 0, 240, 320}}, 0x10000};
    bytes = wire::Encode(list);
    auto windows = wire::Decode<proto::ListWindows::Reply>(bytes.data(), bytes.size());
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->windows.size(), 1u);
    EXPECT_EQ(windows->windows[0].className, u"Hushwarden");
    EXPECT_EQ(windows->windows[0].height, 320);
}

TEST(Wire, TruncatedOversizedOrTrailingInputIsRefused) {
    proto::RegQueryValue request{5, u"LockTime"};
    auto bytes = wire::Encode(request);
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(wire::Decode<proto::RegQueryValue>(bytes.data(), cut)) << cut;
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(wire::Decode<proto::RegQueryValue>(longer.data(), longer.size()));
    // A string that claims more characters than the frame holds.
    std::vector<std::uint8_t> lying(8, 0);
    std::uint32_t huge = 0x7FFFFFFF;
    lying.insert(lying.end(), reinterpret_cast<std::uint8_t*>(&huge),
                 reinterpret_cast<std::uint8_t*>(&huge) + 4);
    EXPECT_FALSE(wire::Decode<proto::RegQueryValue>(lying.data(), lying.size()));
}

}  // namespace

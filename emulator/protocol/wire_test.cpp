// The protocol's encoding: every field kind round-trips, and malformed input is
// refused rather than read past its end.
#include "wire.h"

#include <gtest/gtest.h>

#include "messages.h"

namespace {

using namespace hw;

// The build-time check of field lists, on messages made up for it.
struct Inner {
    std::uint32_t a;
    std::u16string b;
    HW_FIELDS(a, b)
};
struct Complete {
    std::int64_t key;
    std::vector<std::uint8_t> data;
    std::vector<Inner> items;
    // A nested message and a vector of them make Put and Get recurse through their Fields.
    Inner inner;
    bool flag;
    double rate;
    HW_FIELDS(key, data, items, inner, flag, rate)
};
// Two members but one listed: MemberCount gives 2 and ListedFieldCount 1, so encoding it would
// stop the build at Put's static_assert.
struct MemberLeftOut {
    std::uint32_t status;
    std::u16string text;  // added to the message, forgotten in the list
    HW_FIELDS(status)
};
// The macro lists no fields against one member, so the counts are 0 and 1.
struct NoFieldsButAMember {
    std::uint32_t status;
    HW_NO_FIELDS
};
// An empty aggregate takes no initialisers, so both counts are 0.
struct Empty {
    HW_NO_FIELDS
};
// These checks run while compiling; a wrong answer stops the build, not the test run.
static_assert(wire::ListsEveryMember<Complete>());
static_assert(wire::ListsEveryMember<Empty>());
static_assert(!wire::ListsEveryMember<MemberLeftOut>());
static_assert(!wire::ListsEveryMember<NoFieldsButAMember>());
static_assert(wire::ListedFieldCount<Complete>() == 6 && wire::ListedFieldCount<Empty>() == 0);
// The same check holds for real protocol messages.
static_assert(wire::ListsEveryMember<proto::NotificationRecord>());
static_assert(wire::ListsEveryMember<proto::WindowCreate>());

TEST(Wire, AFieldListKnowsItsNames) {
    EXPECT_EQ(Complete::kFieldNames, "key, data, items, inner, flag, rate");
    EXPECT_EQ(Empty::kFieldNames, "");
    // Initialisers follow member order, which is also the order HW_FIELDS sends them in.
    Complete c{7, {1, 2}, {{3, u"x"}}, {4, u"yz"}, true, 0.5};
    auto bytes = wire::Encode(c);
    auto back = wire::Decode<Complete>(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items[0].b, u"x");
    EXPECT_EQ(back->inner.b, u"yz");
    EXPECT_EQ(back->rate, 0.5);
}

TEST(Wire, RequestsRoundTripWithEmptyAndFullFields) {
    // Empty name and data check that zero-length strings round-trip; Reader::Raw returns before
    // memcpy when n is 0.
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
    // Every shorter prefix, zero bytes included, must fail, because each read checks the bytes
    // left.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(wire::Decode<proto::RegQueryValue>(bytes.data(), cut)) << cut;
    auto longer = bytes;
    longer.push_back(0);
    // One extra byte fails because Decode also requires the reader to stop exactly at the end.
    EXPECT_FALSE(wire::Decode<proto::RegQueryValue>(longer.data(), longer.size()));
    // A string that claims more characters than the frame holds.
    std::vector<std::uint8_t> lying(8, 0);
    // This length is above kMaxFrame and above the bytes left, so Get marks the reader failed
    // before any resize allocates.
    std::uint32_t huge = 0x7FFFFFFF;
    lying.insert(lying.end(), reinterpret_cast<std::uint8_t*>(&huge),
                 reinterpret_cast<std::uint8_t*>(&huge) + 4);
    EXPECT_FALSE(wire::Decode<proto::RegQueryValue>(lying.data(), lying.size()));
}

}  // namespace

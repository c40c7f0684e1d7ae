/*
 * Checks the byte layout of the list BuildForwardList makes, and that an empty or null number
 * gives no list.
 */
#include "call_forwarding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

DWORD Field(const LINEFORWARDLIST* list, size_t offset) {
    DWORD value = 0;
    // Copied as bytes, so a field reads at any offset.
    std::memcpy(&value, reinterpret_cast<const BYTE*>(list) + offset, 4);
    return value;
}

TEST(CallForwarding, TheForwardListHoldsOneUnconditionalEntryAndTheNumber) {
    const char16_t* number = u"+49 171 555 1234 5678 9012 34";  // 29 characters
    ASSERT_EQ(std::char_traits<char16_t>::length(number), 29u);
    LINEFORWARDLIST* list = BuildForwardList(number);
    ASSERT_NE(list, nullptr);
    // Total 92 (32 + 30 characters of two bytes), one entry, unconditional mode 1, no caller
    // address or country, then 60 bytes of number at offset 32.
    const DWORD expected[] = {92, 1, 1, 0, 0, 0, 60, 32};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Field(list, 4 * i), expected[i]) << "offset " << 4 * i;
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(list) + 32)),
              number);
    FreeForwardList(list);
}

TEST(CallForwarding, AnEmptyNumberHasNoList) {
    EXPECT_EQ(BuildForwardList(u""), nullptr);
    EXPECT_EQ(BuildForwardList(nullptr), nullptr);
}

}  // namespace

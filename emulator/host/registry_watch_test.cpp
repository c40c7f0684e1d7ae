// When a change of a watched value notifies, as a table of conditions.
#include "registry_watch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using hw::host::RegistryValue;
using hw::host::RegistryWatch;
using hw::host::WatchCondition;

// Type 4 is kRegDword. The bytes are copied in host byte order, which is how AsDword reads them.
std::optional<RegistryValue> Dword(std::uint32_t v) {
    RegistryValue value{4, std::vector<std::uint8_t>(4)};
    std::memcpy(value.data.data(), &v, 4);
    return value;
}

// Type 1 is kRegSz. The copy takes size()+1 code units, so the terminating zero is included and
// Text(u"") is two zero bytes.
std::optional<RegistryValue> Text(const std::u16string& t) {
    RegistryValue value{1, std::vector<std::uint8_t>((t.size() + 1) * 2)};
    std::memcpy(value.data.data(), t.c_str(), value.data.size());
    return value;
}

// Conditions list comparison, mask, targetDword and targetText. Codes follow the enum in
// registry_watch.cpp: 1 equal, 3 greater, 5 less, 7 contains, 8 starts with, 9 ends with. So the
// row named "not equal to the target" uses 1, equality, and a new value of 4 does not notify.
TEST(RegistryWatch, ConditionsDecideWhichChangesNotify) {
    const std::optional<RegistryValue> none;
    struct Case {
        const char* what;
        WatchCondition condition;
        std::optional<RegistryValue> before, after;
        bool notifies;
    } cases[] = {
        {"any change of a number", {0, 0, 0, u""}, Dword(1), Dword(2), true},
        {"the same number again", {0, 0, 0, u""}, Dword(2), Dword(2), false},
        {"a change outside the mask", {0, 2, 0, u""}, Dword(1), Dword(5), false},
        {"a change of the masked bit", {0, 2, 0, u""}, Dword(0), Dword(2), true},
        {"a value appears", {0, 0, 0, u""}, none, Dword(0), true},
        {"a value appears without the masked bit", {0, 2, 0, u""}, none, Dword(1), false},
        {"a value goes", {0, 0, 0, u""}, Text(u"555"), none, true},
        {"nothing before or after", {0, 0, 0, u""}, none, none, false},
        {"text changes", {0, 0, 0, u""}, Text(u"555 1234"), Text(u"555 9876"), true},
        {"equal to the target", {1, 0, 3, u""}, Dword(1), Dword(3), true},
        {"not equal to the target", {1, 0, 3, u""}, Dword(1), Dword(4), false},
        {"greater than the target", {3, 0, 3, u""}, Dword(1), Dword(4), true},
        {"masked value below the target", {5, 0xF, 3, u""}, Dword(0), Dword(0x12), true},
        {"text starts with", {8, 0, 0, u"+49"}, Text(u""), Text(u"+49 30"), true},
        {"text does not end with", {9, 0, 0, u"00"}, Text(u""), Text(u"+49 30"), false},
        {"text contains", {7, 0, 0, u"30"}, Text(u""), Text(u"+49 30 1"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegistryWatch::Notifies(c.condition, c.before, c.after), c.notifies) << c.what;
}

TEST(RegistryWatch, RegistrationsMatchByFoldedPathAndValueAndGoWithTheirConnection) {
    RegistryWatch watch;
    // Mixed case and a trailing separator are stored normalized, so the lookups below match under
    // other spellings.
    std::uint64_t h = watch.Add(7, u"HKEY_LOCAL_MACHINE\\System\\State\\Phone\\",
                                u"Incoming Caller Number", 0x10000, 10002, 0, {});
    EXPECT_TRUE(watch.Watches(u"hkey_local_machine\\SYSTEM\\state\\phone"));
    auto notices = watch.Changed(u"HKEY_LOCAL_MACHINE\\System\\State\\Phone",
                                 u"incoming caller number", std::nullopt, Text(u"555"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].msg, 10002u);
    EXPECT_EQ(notices[0].lParam, 0) << "a text value has no number to carry";
    EXPECT_TRUE(watch
                    .Changed(u"HKEY_LOCAL_MACHINE\\System\\State\\Phone", u"Other", std::nullopt,
                             Text(u"1"))
                    .empty());
    // Deleting an ancestor reports the registration below it; "Sys" is only a string prefix and
    // reports nothing.
    EXPECT_EQ(watch.KeyDeleted(u"HKEY_LOCAL_MACHINE\\System").size(), 1u);
    EXPECT_TRUE(watch.KeyDeleted(u"HKEY_LOCAL_MACHINE\\Sys").empty());
    EXPECT_FALSE(watch.Remove(h, 8)) << "only its own connection closes it";
    // Dropping connection 7 removes its registration even though it was never removed by handle.
    watch.ConnectionGone(7);
    EXPECT_FALSE(watch.Watches(u"HKEY_LOCAL_MACHINE\\System\\State\\Phone"));
}

}  // namespace

/*
 * Checks ComboItems with gtest: sorted adding with case folded and arrival order kept for equal
 * items, finding by prefix or whole text round the list, and the index checks of inserting and
 * deleting. Make adds the texts in the order given, so arrival order is what the sorted test
 * observes.
 */
#include "combo_items.h"

#include <gtest/gtest.h>

namespace platform::controls {
namespace {

ComboItems Make(bool sorted, std::initializer_list<const char16_t*> texts) {
    ComboItems items(sorted);
    for (const char16_t* t : texts) items.Add(t);
    return items;
}

TEST(ComboItems, SortedAddingIgnoresCaseAndKeepsEqualItemsInArrivalOrder) {
    ComboItems items = Make(true, {u"pear", u"Apple", u"banana", u"apple"});
    ASSERT_EQ(items.Count(), 4);
    EXPECT_EQ(items.At(0), u"Apple");
    EXPECT_EQ(items.At(1), u"apple");
    EXPECT_EQ(items.At(2), u"banana");
    EXPECT_EQ(items.At(3), u"pear");
    // "Cherry" sorts after "banana" and before "pear", so it takes index 3.
    EXPECT_EQ(items.Add(u"Cherry"), 3);
}

TEST(ComboItems, FindingByPrefixStartsAfterTheGivenItemAndGoesRound) {
    ComboItems items = Make(false, {u"Back", u"Left", u"Up", u"Left Soft", u"0"});
    struct Case {
        int start;
        const char16_t* text;
        bool exact;
        int expected;
    };
    // Start 3 with "le" wraps past the end back to item 1. Exact "Left" from 1 goes round and
    // finds item 1 itself last. Start 99 is invalid, so the search begins at 0.
    const Case cases[] = {
        {-1, u"le", false, 1},        {1, u"le", false, 3},   {3, u"le", false, 1},
        {-1, u"LEFT SOFT", false, 3}, {-1, u"x", false, -1},  {-1, u"", false, 0},
        {0, u"", false, 1},           {4, u"b", false, 0},    {-1, u"Left", true, 1},
        {1, u"Left", true, 1},        {-1, u"Lef", true, -1}, {99, u"up", false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items.Find(c.start, c.text, c.exact), c.expected)
            << "start " << c.start << " exact " << c.exact;
    EXPECT_EQ(ComboItems().Find(-1, u"", false), -1);
}

TEST(ComboItems, InsertingAndDeletingCheckTheirIndex) {
    ComboItems items = Make(false, {u"a", u"c"});
    EXPECT_EQ(items.Insert(1, u"b"), 1);
    EXPECT_EQ(items.Insert(-1, u"d"), 3);
    // After the two inserts there are 4 items, so index 9 is refused.
    EXPECT_EQ(items.Insert(9, u"x"), -1);
    EXPECT_TRUE(items.Delete(0));
    // After deleting item 0, 3 items are left, so index 3 is out of range.
    EXPECT_FALSE(items.Delete(3));
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(items.At(0), u"b");
}

}  // namespace
}  // namespace platform::controls

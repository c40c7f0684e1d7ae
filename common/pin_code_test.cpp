/*
 * Checks the PIN form both ways: digit texts map to their forms and back with length and leading
 * zeros kept, text that is no PIN and numbers without the leading 1 give 0 or an empty text, and
 * the largest eight-digit form survives scaling by kPinScaleFactor.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings.h"

namespace {

TEST(PinCodeTest, FormKeepsLengthAndLeadingZeros) {
    struct Case {
        const char16_t* digits;
        DWORD form;
    };
    const Case cases[] = {
        {u"1234", 11234},         {u"0000", 10000},         {u"0", 10}, {u"0042", 10042},
        {u"12345678", 112345678}, {u"99999999", 199999999}, {u"", 0},   {u"123456789", 1123456789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.digits, c.digits + std::u16string(c.digits).size()));
        EXPECT_EQ(PinFormFromDigits(c.digits), c.form);
        WCHAR back[12];
        PinDigitsFromForm(c.form, back);
        EXPECT_EQ(std::u16string(back), c.digits);
    }
}

TEST(PinCodeTest, TextThatIsNoPinGivesNoForm) {
    for (const char16_t* text : {u"12a4", u" 123", u"-1", u"1234567890"})
        EXPECT_EQ(PinFormFromDigits(text), 0u);
    EXPECT_EQ(PinFormFromDigits(nullptr), 0u);
    // Numbers without the leading 1 of a form have no digits.
    for (DWORD form : {0u, 9u, 20u, 29999u, 4000000000u}) {
        // Starts non-empty so that the check below proves the function clears it.
        WCHAR digits[12] = u"x";
        EXPECT_EQ(PinDigitsFromForm(form, digits), 0) << form;
        EXPECT_EQ(digits[0], 0);
    }
}

TEST(PinCodeTest, OlderFormFitsForEveryEightDigitPin) {
    DWORD largest = PinFormFromDigits(u"99999999");
    // 199999999 * 4 is 799999996, below 2^32, so the product does not wrap.
    EXPECT_EQ(DWORD(largest * kPinScaleFactor) / kPinScaleFactor, largest);
}

}  // namespace

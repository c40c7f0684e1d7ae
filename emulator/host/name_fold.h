// Case folding for registry names, which compare without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace hw::host {

// The simple case folding of one UTF-16 code unit, or the unit itself. Covers
// every character of the Basic Multilingual Plane; characters beyond it (stored
// as surrogate pairs) compare exactly.
char16_t FoldCase(char16_t c);

// The name with each code unit folded: two names are the same registry name
// when their folded forms are equal.
std::u16string FoldName(std::u16string_view name);

}  // namespace hw::host

// Matching a caller's number against number patterns and number lists.
//
// A pattern is digits with star wildcards. Only the number's digits count ("+",
// spaces and dashes are dropped); the pattern is taken as written. A pattern
// without a star matches numbers whose digits end with it; "0044*" those whose
// digits start with 0044; "*12*" those holding 12 anywhere but at their very
// start. A pattern with any other character never matches; one with no digits
// at all (empty, or only stars) matches every number.
#pragma once

#include "windows.h"

// Whether `number` matches the single pattern `pattern` (both NUL-terminated).
bool MatchesPattern(LPCWSTR number, LPCWSTR pattern);

// Whether `number` matches an entry of the comma-separated `list`. Runs of
// commas make no empty entries; an empty or missing list has no entries.
bool MatchesNumberList(LPCWSTR number, LPCWSTR list);

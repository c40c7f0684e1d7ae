// The announcer's rule list and the rule-file reader.
//
// TimeFormat.ini is a list of line pairs: the first line of a pair is the
// sequence of sounds to play, the second the condition under which it is
// played. The reader keeps the pairs in file order as a singly linked list;
// the first rule whose condition holds wins.
#pragma once

#include "windows.h"

// One rule: `sequence` is played when `condition` holds. Both texts are
// NUL-terminated and owned by the rule (malloc'd).
struct Rule {
    WCHAR* condition;
    WCHAR* sequence;
    Rule* next;
};

// The longest line the reader takes, without its terminator; a longer line is
// read in pieces of this size, each counting as a line.
constexpr int kMaxRuleLine = 259;

// Collects lines into rules. A line is held until its partner arrives; a last
// line without a partner makes no rule.
struct RuleListBuilder {
    Rule* first;
    Rule* last;
    WCHAR* pendingSequence;  // the first line of an unfinished pair (may be null on failure)
    BOOL havePending;
};

// Removes one trailing line feed, then one trailing carriage return, so that a
// file written with CR LF line ends reads the same however it was opened.
void TrimLineEnd(WCHAR* line);

void BeginRules(RuleListBuilder* builder);
// Adds the next line of the file as it was read (its line end is removed
// here). A null line stands for a line that could not be read: it still takes
// its place in the pairing, as an empty text.
void AddRuleLine(RuleListBuilder* builder, const WCHAR* line);
// Drops an unpaired last line and returns the first rule (null when none).
Rule* EndRules(RuleListBuilder* builder);

// Reads the rule file at `path` (device path); null when it cannot be opened
// or holds no complete pair.
Rule* ReadRuleFile(const WCHAR* path);

// Releases every rule of the list and both of its texts.
void FreeRules(Rule* first);

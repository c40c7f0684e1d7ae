#include <cstdlib>

#include "rules.h"

namespace {

WCHAR* CopyText(const WCHAR* text) {
    return _wcsdup(text ? text : u"");
}

}  // namespace

void TrimLineEnd(WCHAR* line) {
    size_t length = wcslen(line);
    if (length > 0 && line[length - 1] == u'\n') line[--length] = 0;
    if (length > 0 && line[length - 1] == u'\r') line[--length] = 0;
}

void BeginRules(RuleListBuilder* builder) {
    builder->first = nullptr;
    builder->last = nullptr;
    builder->pendingSequence = nullptr;
    builder->havePending = FALSE;
}

void AddRuleLine(RuleListBuilder* builder, const WCHAR* line) {
    WCHAR* text = CopyText(line);
    if (text) TrimLineEnd(text);
    if (!builder->havePending) {
        builder->pendingSequence = text;
        builder->havePending = TRUE;
        return;
    }
    WCHAR* sequence = builder->pendingSequence;
    builder->pendingSequence = nullptr;
    builder->havePending = FALSE;
    Rule* rule = text && sequence ? static_cast<Rule*>(std::malloc(sizeof(Rule))) : nullptr;
    if (!rule) {
        // Out of memory: this pair is lost, the pairing of the lines after it is not.
        std::free(sequence);
        std::free(text);
        return;
    }
    rule->condition = text;
    rule->sequence = sequence;
    rule->next = nullptr;
    if (builder->last)
        builder->last->next = rule;
    else
        builder->first = rule;
    builder->last = rule;
}

Rule* EndRules(RuleListBuilder* builder) {
    std::free(builder->pendingSequence);
    builder->pendingSequence = nullptr;
    builder->havePending = FALSE;
    return builder->first;
}

Rule* ReadRuleFile(const WCHAR* path) {
    FILE* file = _wfopen(path, u"r");
    if (!file) return nullptr;
    RuleListBuilder builder;
    BeginRules(&builder);
    WCHAR line[kMaxRuleLine + 1];
    while (!feof(file)) {
        if (fgetws(line, kMaxRuleLine + 1, file)) {
            AddRuleLine(&builder, line);
            continue;
        }
        // The end of the file is no line. A read error is: it keeps its place
        // in the pairing, and reading stops, since the stream will not recover.
        if (!feof(file)) AddRuleLine(&builder, nullptr);
        break;
    }
    fclose(file);
    return EndRules(&builder);
}

void FreeRules(Rule* first) {
    while (first) {
        Rule* next = first->next;
        std::free(first->condition);
        std::free(first->sequence);
        std::free(first);
        first = next;
    }
}

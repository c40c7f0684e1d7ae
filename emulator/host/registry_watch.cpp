/*
 * Decides whether a change to one registry value notifies a registration, and keeps the
 * registrations in a map keyed by handle. Add stores key paths through NormalizeKeyPath and value
 * names through FoldName. Watches, Changed and KeyDeleted normalize their argument the same way,
 * then compare exactly. Changed filters by path and name and asks Notifies, which first discards
 * changes that Same treats as none, then applies the comparison to the new value, read as a DWORD
 * or as text.
 */
#include "registry_watch.h"

#include <cstring>

#include "name_fold.h"

namespace hw::host {
namespace {

// Codes kept in WatchCondition::comparison. 0 accepts any real change. kEqual to kLessOrEqual
// apply to DWORD values. kEqual, kNotEqual and kContains to kEndsWith apply to text.
enum : std::uint32_t {
    kAnyChange = 0,
    kEqual,
    kNotEqual,
    kGreater,
    kGreaterOrEqual,
    kLess,
    kLessOrEqual,
    kContains,
    kStartsWith,
    kEndsWith,
};

// Only a kRegDword with exactly four bytes counts. It is read in host byte order, and a missing
// value or any other shape gives nullopt.
std::optional<std::uint32_t> AsDword(const std::optional<RegistryValue>& v) {
    if (!v || v->type != kRegDword || v->data.size() != 4) return std::nullopt;
    std::uint32_t d;
    std::memcpy(&d, v->data.data(), 4);
    return d;
}

// Reads whole UTF-16 code units, dropping an odd final byte, and cuts at the first zero, so the
// terminator and anything after it are ignored. For example, the bytes of "555" plus a zero give
// "555".
std::optional<std::u16string> AsText(const std::optional<RegistryValue>& v) {
    if (!v || (v->type != kRegSz && v->type != kRegExpandSz)) return std::nullopt;
    std::u16string text(v->data.size() / 2, u'\0');
    std::memcpy(text.data(), v->data.data(), text.size() * 2);
    if (auto nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    return text;
}

bool Same(const WatchCondition& c, const std::optional<RegistryValue>& a,
          const std::optional<RegistryValue>& b) {
    // With a mask only the masked bits count, and a missing value reads as 0.
    auto da = AsDword(a), db = AsDword(b);
    // With mask 2, a missing value before and Dword(1) after compare as 0&2 against 1&2, both 0,
    // so nothing changed. If either side is neither a DWORD nor missing, the mask is ignored and
    // the full comparison below applies.
    if (c.mask && (da || !a) && (db || !b))
        return (da.value_or(0) & c.mask) == (db.value_or(0) & c.mask);
    // A value that appears or disappears is a change; two missing values are not.
    if (!a || !b) return !a && !b;
    return a->type == b->type && a->data == b->data;
}

}  // namespace

// Strips every leading and trailing separator but none inside the path, so "\A\\B\" becomes the
// folded form of "A\\B".
std::u16string NormalizeKeyPath(std::u16string_view path) {
    while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
    while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
    return FoldName(path);
}

bool RegistryWatch::Notifies(const WatchCondition& c, const std::optional<RegistryValue>& before,
                             const std::optional<RegistryValue>& after) {
    // An unchanged value never notifies, even under kAnyChange.
    if (Same(c, before, after)) return false;
    if (c.comparison == kAnyChange) return true;
    if (auto d = AsDword(after)) {
        // Worked case: mask 0xF, target 3, kLess, new value 0x12 gives 2, which is less than 3, so
        // it notifies. The text-only codes fall through to false.
        std::uint32_t v = c.mask ? (*d & c.mask) : *d;
        switch (c.comparison) {
            case kEqual:
                return v == c.targetDword;
            case kNotEqual:
                return v != c.targetDword;
            case kGreater:
                return v > c.targetDword;
            case kGreaterOrEqual:
                return v >= c.targetDword;
            case kLess:
                return v < c.targetDword;
            case kLessOrEqual:
                return v <= c.targetDword;
        }
        return false;
    }
    // These comparisons are exact code-unit comparisons, not folded ones. kGreater and the other
    // ordering codes reach the final false.
    if (auto t = AsText(after)) {
        const std::u16string& target = c.targetText;
        switch (c.comparison) {
            case kEqual:
                return *t == target;
            case kNotEqual:
                return *t != target;
            case kContains:
                return t->find(target) != std::u16string::npos;
            case kStartsWith:
                // rfind from position 0 succeeds only for a prefix, so an empty target always
                // matches.
                return t->rfind(target, 0) == 0;
            case kEndsWith:
                return t->size() >= target.size() &&
                       t->compare(t->size() - target.size(), target.size(), target) == 0;
        }
    }
    // A new value that is missing or binary notifies only under kAnyChange.
    return false;
}

std::uint64_t RegistryWatch::Add(std::uint64_t connection, const std::u16string& keyPath,
                                 const std::u16string& valueName, std::uint64_t hwnd,
                                 std::uint32_t msg, std::uint32_t userData,
                                 WatchCondition condition) {
    // Handles start at 0x100 and grow by 4. next_ only increases, so this object never hands out a
    // removed handle again.
    std::uint64_t handle = next_;
    next_ += 4;
    registrations_[handle] =
        Registration{connection, NormalizeKeyPath(keyPath), FoldName(valueName), hwnd, msg,
                     userData,   std::move(condition)};
    return handle;
}

bool RegistryWatch::Remove(std::uint64_t handle, std::uint64_t connection) {
    auto it = registrations_.find(handle);
    // A handle owned by another connection is left in place.
    if (it == registrations_.end() || it->second.connection != connection) return false;
    registrations_.erase(it);
    return true;
}

void RegistryWatch::ConnectionGone(std::uint64_t connection) {
    std::erase_if(registrations_, [&](const auto& r) { return r.second.connection == connection; });
}

bool RegistryWatch::Watches(const std::u16string& keyPath) const {
    // With no registrations, the path is not normalized at all.
    if (registrations_.empty()) return false;
    std::u16string folded = NormalizeKeyPath(keyPath);
    for (const auto& [handle, r] : registrations_)
        if (r.keyPath == folded) return true;
    return false;
}

RegistryWatch::Notice RegistryWatch::NoticeFor(const Registration& r,
                                               const std::optional<RegistryValue>& after) {
    // wParam carries the registration's userData. lParam carries the new DWORD, widened without
    // sign, or 0 for text or a missing value.
    return Notice{r.hwnd, r.msg, r.userData, std::int64_t(AsDword(after).value_or(0))};
}

std::vector<RegistryWatch::Notice> RegistryWatch::Changed(
    const std::u16string& keyPath, const std::u16string& valueName,
    const std::optional<RegistryValue>& before, const std::optional<RegistryValue>& after) const {
    std::vector<Notice> notices;
    if (registrations_.empty()) return notices;
    std::u16string folded = NormalizeKeyPath(keyPath);
    std::u16string name = FoldName(valueName);
    // A linear scan over all registrations; a single change can produce several notices.
    for (const auto& [handle, r] : registrations_)
        if (r.keyPath == folded && r.valueName == name && Notifies(r.condition, before, after))
            notices.push_back(NoticeFor(r, after));
    return notices;
}

std::vector<RegistryWatch::Notice> RegistryWatch::KeyDeleted(const std::u16string& keyPath) const {
    std::vector<Notice> notices;
    std::u16string folded = NormalizeKeyPath(keyPath);
    for (const auto& [handle, r] : registrations_) {
        // Matches the deleted key itself, or a path that extends it after a separator. "System"
        // covers "System\State\Phone", but "Sys" does not. Conditions are not consulted, and
        // lParam is always 0.
        bool below = r.keyPath == folded ||
                     (r.keyPath.size() > folded.size() && r.keyPath.rfind(folded + u"\\", 0) == 0);
        // The value is gone; only a registration that saw a value can tell, so
        // every watcher of the subtree hears of it.
        if (below) notices.push_back(NoticeFor(r, std::nullopt));
    }
    return notices;
}

}  // namespace hw::host

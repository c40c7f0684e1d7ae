// The request trace's lines without a host: a request with its arguments by
// name, kept short, and its answer's status by name.
#include "request_trace.h"

#include <gtest/gtest.h>

#include "messages.h"
#include "status_codes.h"

namespace hw::host {
namespace {

// The expected text follows Fields: each value is paired with the name at the same position in
// kFieldNames. A byte vector shows only its length, and u16 text is converted to UTF-8 and quoted.
TEST(RequestTrace, ARequestShowsItsArgumentsByName) {
    proto::RegSetValue set{-2, u"LockTime", 4, {0x2d, 0, 0, 0}};
    EXPECT_EQ(trace::Call("RegSetValue", set),
              "RegSetValue(key=-2, name=\"LockTime\", type=4, data=<4 bytes>)");
    // Integral fields go through std::to_string, so vk 0x85 prints as decimal 133 and bools print
    // as true or false.
    proto::KeyInput key{0x85, true, false, 0};
    EXPECT_EQ(trace::Call("KeyInput", key),
              "KeyInput(vk=133, down=true, hardware=false, repeat=0)");
    EXPECT_EQ(trace::Call("SetRate", proto::SetRate{600}), "SetRate(rate=600)");
    // With no listed fields the fold adds nothing, so the parentheses stay empty.
    EXPECT_EQ(trace::Call("HostStatus", proto::HostStatus{}), "HostStatus()");
    proto::CalendarImport import{"BEGIN:VCALENDAR"};
    EXPECT_EQ(trace::Call("CalendarImport", import), "CalendarImport(text=\"BEGIN:VCALENDAR\")");
}

TEST(RequestTrace, TextIsQuotedAndCutShortAndRecordsShowTheirFields) {
    struct {
        std::string text, shown;
    } cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"line\nbreak", "\"line\\x0abreak\""},
        {std::string(50, 'x'), "\"" + std::string(trace::kMaxText, 'x') + "...\""},
        // A cut never splits a character: "é" is two bytes.
        {std::string(39, 'x') + "\xC3\xA9" + "yy", "\"" + std::string(39, 'x') + "...\""},
    };
    // Fifty x's are cut to kMaxText (40) and "..." is added. In the last case the bytes are 39
    // x's, C3, A9: the cut starts at 40, which holds A9, a continuation byte, so it steps back to
    // 39 and the whole é goes.
    for (const auto& c : cases) EXPECT_EQ(trace::Quote(c.text), c.shown) << c.text;
    // Only quotes and control bytes are escaped, so the backslashes come through unchanged.
    EXPECT_EQ(trace::Quote(u"\\Windows\\sysui.exe"), "\"\\Windows\\sysui.exe\"");

    proto::NotifySet set{};
    set.record.application = u"a.exe";
    // Three 30-character texts, each quoted, push the argument list past kMaxArguments (240), so
    // Call has to shorten it.
    set.record.title = set.record.text = set.record.sound = std::u16string(30, u'z');
    std::string call = trace::Call("NotifySet", set);
    EXPECT_EQ(call.rfind("NotifySet(replace=0, record={handle=0, type=0, event=0, "
                         "application=\"a.exe\", ",
                         0),
              0u)
        << call;
    // The arguments are all ASCII, so Shorten keeps exactly 240 bytes and adds three dots, inside
    // the name and parentheses.
    EXPECT_EQ(call.size(), std::string("NotifySet()").size() + trace::kMaxArguments + 3);
    EXPECT_EQ(call.substr(call.size() - 4), "...)");
}

TEST(RequestTrace, AnAnswerShowsItsStatusByNameOrItsFields) {
    EXPECT_EQ(trace::Outcome(proto::RegSetValue::Reply{kOk}), "ERROR_SUCCESS");
    EXPECT_EQ(trace::Outcome(proto::RegQueryValue::Reply{kFileNotFound, 0, {}}),
              "ERROR_FILE_NOT_FOUND");
    EXPECT_EQ(trace::Outcome(proto::SendMessage::Reply{kTimeout, 0, u""}), "ERROR_TIMEOUT");
    // 4242 has no status name, so StatusText falls back to "error 4242".
    EXPECT_EQ(trace::Outcome(proto::SoundPlay::Reply{4242, 0}), "error 4242");
    // This reply has no status member, so Outcome lists its fields instead.
    EXPECT_EQ(trace::Outcome(proto::GetForeground::Reply{65536}), "hwnd=65536");
    proto::ListWindows::Reply list{{proto::WindowInfo{}}, 65536};
    // A vector of records takes the size() branch, and Count gives the singular form for one.
    EXPECT_EQ(trace::Outcome(list), "windows=[1 item], foreground=65536");
}

TEST(RequestTrace, EveryStatusTheHostAnswersWithHasItsName) {
    struct {
        std::uint32_t status;
        const char* name;
    } cases[] = {
        {kOk, "ERROR_SUCCESS"},
        {kInvalidParameter, "ERROR_INVALID_PARAMETER"},
        {kBusy, "ERROR_BUSY"},
        {kInvalidWindow, "ERROR_INVALID_WINDOW_HANDLE"},
        {kHotKeyAlreadyRegistered, "ERROR_HOTKEY_ALREADY_REGISTERED"},
        {259, "ERROR_NO_MORE_ITEMS"},  // the registry's own
        {3, "ERROR_PATH_NOT_FOUND"},   // the path resolution's own
    };
    for (const auto& c : cases) EXPECT_EQ(trace::StatusText(c.status), c.name);
    for (std::uint32_t status :
         {kOk, kInvalidFunction, kFileNotFound, kAccessDenied, kInvalidHandle, kNotEnoughMemory,
          kInvalidData, kGenFailure, kNotSupported, kInvalidPassword, kInvalidParameter, kBusy,
          kBadExeFormat, kNotOwner, kRegistryIoFailed, kNotFound, kInvalidWindow,
          kHotKeyAlreadyRegistered, kTimeout})
        EXPECT_TRUE(StatusName(status)) << status;
}

// The names come from the field list's own text, so each list must give as
// many names as it lists fields, even when it runs over several lines.
template <class T>
void ExpectNamesForEveryField(const char* what) {
    // A list with fewer names than fields would make Fields print "?" for the fields left over.
    std::vector<std::string_view> names = trace::FieldNames(T::kFieldNames);
    EXPECT_EQ(names.size(), wire::ListedFieldCount<T>()) << what;
    for (std::string_view name : names) EXPECT_FALSE(name.empty()) << what;
}

TEST(RequestTrace, EveryMessageNamesEachOfItsFields) {
#define HW_EXPECT_NAMES(name)                     \
    ExpectNamesForEveryField<proto::name>(#name); \
    ExpectNamesForEveryField<proto::name::Reply>(#name "::Reply");
    // HW_REQUESTS applies the macro to each request, so every request and its Reply are checked.
    HW_REQUESTS(HW_EXPECT_NAMES)
#undef HW_EXPECT_NAMES
    std::vector<std::string_view> names = trace::FieldNames(proto::RegNotifyAdd::kFieldNames);
    // RegNotifyAdd's list is long, and its last names are checked to come out whole and trimmed.
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[8], "targetDword");
    EXPECT_EQ(names[9], "targetText");
}

}  // namespace
}  // namespace hw::host

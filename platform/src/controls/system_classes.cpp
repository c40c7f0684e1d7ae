/*
 * Finds a built-in window class by name, comparing with A-Z folded to lower case, so "EDIT" and
 * "edit" both find "Edit"; an unknown name gives nullptr.
 */
#include <string>

#include "controls.h"

namespace platform::controls {

const SystemClass* FindSystemClass(std::u16string_view name) {
    // Registered under the names the phone's own classes report.
    static const SystemClass kClasses[] = {
        {u"static", StaticProc},          {u"button", ButtonProc},
        {u"combobox", ComboBoxProc},      {u"Edit", EditProc},
        {u"msctls_updown32", UpDownProc}, {u"SysDateTimePick32", DateTimePickerProc},
    };
    std::u16string folded(name);
    for (char16_t& ch : folded)
        if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
    for (const SystemClass& c : kClasses) {
        std::u16string own(c.name);
        for (char16_t& ch : own)
            if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
        if (own == folded) return &c;
    }
    return nullptr;
}

}  // namespace platform::controls

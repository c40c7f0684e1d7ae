#include <string>

#include "controls.h"

namespace platform::controls {

WNDPROC SystemClassProc(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& ch : folded)
        if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
    if (folded == u"static") return StaticProc;
    if (folded == u"button") return ButtonProc;
    if (folded == u"combobox") return ComboBoxProc;
    if (folded == u"edit") return EditProc;
    if (folded == u"msctls_updown32") return UpDownProc;
    return nullptr;
}

}  // namespace platform::controls

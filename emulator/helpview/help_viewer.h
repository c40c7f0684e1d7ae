// The help viewer's window as other programs and the tests find it.
#pragma once

#include "windows.h"

namespace helpview {

// One viewer window at a time: a second page opened replaces the first.
inline constexpr const WCHAR* kViewerClass = u"HelpViewer";

// Its soft key: "Done" closes the page.
inline constexpr WORD kMenuBar = 100;

}  // namespace helpview

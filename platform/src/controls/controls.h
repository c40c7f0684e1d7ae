// The platform's own window classes of controls. Each is registered in a
// process the first time a window of its class is made.
#pragma once

#include <string_view>

#include "windows.h"

namespace platform::controls {

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DateTimePickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

struct SystemClass {
    const char16_t* name;  // the name the class is registered under
    WNDPROC proc;
};
// The built-in class `name` (any case), or null.
const SystemClass* FindSystemClass(std::u16string_view name);

}  // namespace platform::controls

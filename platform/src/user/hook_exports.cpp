// The keyboard hook calls in coredll.dll by name. Libraries that hook the
// keyboard for a program look them up in the already-loaded coredll.dll when
// they are attached, instead of linking them, so they are exported here.
#include "kernel/builtin_modules.h"
#include "keyboard.h"

namespace {

const bool g_hookExports = [] {
    using platform::ExportOf;
    platform::AddBuiltinExports(u"coredll.dll",
                                {
                                    {u"SetWindowsHookExW", 0, ExportOf(&SetWindowsHookExW)},
                                    {u"CallNextHookEx", 0, ExportOf(&CallNextHookEx)},
                                    {u"UnhookWindowsHookEx", 0, ExportOf(&UnhookWindowsHookEx)},
                                });
    return true;
}();

}  // namespace

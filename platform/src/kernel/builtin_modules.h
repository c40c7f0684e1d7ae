// Libraries that are part of the platform itself (coredll.dll and its peers).
// They resolve through LoadLibraryW and GetProcAddressW like files do, but their
// exports are tables inside libplatform. Each area of the platform adds its
// library's exports where it defines them.
#pragma once

#include <string_view>
#include <vector>

#include "kernel.h"

namespace platform {

struct BuiltinExport {
    const char16_t* name;  // may be null for an export by ordinal only
    WORD ordinal;          // 0 when the export has no ordinal
    FARPROC proc;
};

struct BuiltinModule {
    const char16_t* name;  // file name, such as u"coredll.dll"
    std::vector<BuiltinExport> exports;
};

// The built-in library of that file name (case-insensitive, ".dll" optional).
const BuiltinModule* FindBuiltinModule(std::u16string_view name);

// Adds exports to a built-in library (creating it); used by static registrars.
void AddBuiltinExports(const char16_t* module, std::vector<BuiltinExport> exports);

template <class F>
FARPROC ExportOf(F* function) {
    return reinterpret_cast<FARPROC>(function);
}

}  // namespace platform

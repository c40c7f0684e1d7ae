// What the process has loaded, for the module calls and for the resource
// functions that read a module's data.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kernel.h"

namespace platform {

struct BuiltinModule;

enum class ModuleKind { Library, Data, Builtin };

struct LoadedModule {
    ~LoadedModule();
    ModuleKind kind = ModuleKind::Library;
    std::filesystem::path hostPath;
    std::u16string devicePath;
    int references = 1;
    void* library = nullptr;                 // dlopen handle (Library)
    std::vector<std::uint8_t> data;          // the whole file (Data)
    const BuiltinModule* builtin = nullptr;  // (Builtin)
};

// The module behind a handle, or nullptr (also for the program's own handle).
std::shared_ptr<LoadedModule> LookupModule(HMODULE module);
// The handle WinMain receives and GetModuleHandleW(NULL) returns.
HMODULE ProgramModule();

}  // namespace platform

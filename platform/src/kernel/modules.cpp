// Modules: the running program, libraries loaded from device files (dlopen),
// language files (resource containers) loaded as data, and the platform's built-in
// libraries. An HMODULE is a handle of this process; loading the same file again
// returns the same handle with one more reference.
#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "builtin_modules.h"
#include "device_env.h"
#include "device_paths.h"
#include "kernel.h"
#include "module_table.h"
#include "program_search.h"
#include "resources/container.h"
#include "utf.h"

namespace platform {
namespace {

struct Table {
    std::mutex lock;
    std::map<ULONG_PTR, std::shared_ptr<LoadedModule>> modules;
    ULONG_PTR next = 0x20000;
};

Table& Modules() {
    static Table* table = new Table;
    return *table;
}

// The running program's own module handle, as the platform hands it to WinMain.
constexpr ULONG_PTR kProgramModule = 0x10000;

HMODULE Insert(Table& t, std::shared_ptr<LoadedModule> module) {
    ULONG_PTR value = t.next;
    t.next += 0x10;
    t.modules.emplace(value, std::move(module));
    return reinterpret_cast<HMODULE>(value);
}

// A loaded file is found again by kind and host path.
HMODULE FindLoaded(Table& t, ModuleKind kind, const std::filesystem::path& host) {
    for (auto& [value, m] : t.modules) {
        if (m->kind == kind && m->hostPath == host) {
            m->references++;
            return reinterpret_cast<HMODULE>(value);
        }
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<LoadedModule> LookupModule(HMODULE module) {
    Table& t = Modules();
    std::lock_guard lock(t.lock);
    auto it = t.modules.find(reinterpret_cast<ULONG_PTR>(module));
    return it == t.modules.end() ? nullptr : it->second;
}

HMODULE ProgramModule() {
    return reinterpret_cast<HMODULE>(kProgramModule);
}

}  // namespace platform

using platform::LoadedModule;
using platform::ModuleKind;

HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name) return platform::ProgramModule();
    platform::Table& t = platform::Modules();
    std::lock_guard lock(t.lock);
    for (auto& [value, m] : t.modules)
        if (platform::NamesEqualNoCase(platform::SplitDevicePath(m->devicePath).name, name))
            return reinterpret_cast<HMODULE>(value);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    std::u16string path;
    if (!module || module == platform::ProgramModule()) {
        const platform::DeviceEnv* device = platform::Device();
        if (device) path = device->programPath;
    } else if (auto m = platform::LookupModule(module)) {
        path = m->devicePath;
    } else {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Cut to the buffer, terminated, as the platform does; the full size tells
    // the caller it was cut.
    if (path.size() >= size) {
        std::memcpy(buffer, path.data(), (size - 1) * sizeof(WCHAR));
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return DWORD(path.size());
}

namespace {

// A library's entry point, as libraries export it.
using LibraryEntry = BOOL (*)(HANDLE module, DWORD reason, LPVOID reserved);

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR name, HANDLE, DWORD flags) {
    std::u16string_view text = platform::View(name);
    if (text.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    platform::Table& t = platform::Modules();
    const bool asData = flags & LOAD_LIBRARY_AS_DATAFILE;

    if (!asData) {
        if (const platform::BuiltinModule* builtin =
                platform::FindBuiltinModule(platform::SplitDevicePath(text).name.empty()
                                                ? text
                                                : platform::SplitDevicePath(text).name)) {
            if (text.find(u'\\') == std::u16string_view::npos) {
                auto m = std::make_shared<LoadedModule>();
                m->kind = ModuleKind::Builtin;
                m->builtin = builtin;
                m->devicePath = u"\\Windows\\" + std::u16string(builtin->name);
                std::lock_guard lock(t.lock);
                for (auto& [value, loaded] : t.modules) {
                    if (loaded->builtin == builtin) {
                        loaded->references++;
                        return reinterpret_cast<HMODULE>(value);
                    }
                }
                return platform::Insert(t, std::move(m));
            }
        }
    }

    DWORD error = 0;
    auto found = platform::FindProgramFile(text, asData ? u"" : u".dll", error);
    if (!found) {
        SetLastError(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                         ? ERROR_MOD_NOT_FOUND
                         : error);
        return nullptr;
    }
    ModuleKind kind = asData ? ModuleKind::Data : ModuleKind::Library;
    {
        std::lock_guard lock(t.lock);
        if (HMODULE loaded = platform::FindLoaded(t, kind, found->host)) return loaded;
    }

    auto m = std::make_shared<LoadedModule>();
    m->kind = kind;
    m->hostPath = found->host;
    m->devicePath = found->device;
    if (asData) {
        std::ifstream in(found->host, std::ios::binary);
        m->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            SetLastError(ERROR_READ_FAULT);
            return nullptr;
        }
        // Data files are resource containers. They are checked whole here, so
        // that the resource functions can trust them afterwards.
        if (!platform::resources::ContainerView::Open(m->data)) {
            SetLastError(ERROR_BAD_FORMAT);
            return nullptr;
        }
    } else {
        m->library = ::dlopen(found->host.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m->library) {
            SetLastError(ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
    }
    void* library = m->library;
    HMODULE handle;
    {
        std::lock_guard lock(t.lock);
        handle = platform::Insert(t, std::move(m));
    }
    // A library's entry (an exported DllMain) hears that it was loaded; one
    // that answers FALSE is not loaded after all.
    if (library) {
        if (auto entry = reinterpret_cast<LibraryEntry>(::dlsym(library, "DllMain"))) {
            if (!entry(reinterpret_cast<HANDLE>(handle), DLL_PROCESS_ATTACH, nullptr)) {
                FreeLibrary(handle);
                SetLastError(ERROR_DLL_INIT_FAILED);
                return nullptr;
            }
        }
    }
    return handle;
}

HMODULE LoadLibraryW(LPCWSTR name) {
    return LoadLibraryExW(name, nullptr, 0);
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR name) {
    auto m = platform::LookupModule(module);
    if (!m || !name) {
        SetLastError(m ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const bool byOrdinal = IS_INTRESOURCE(name);
    const WORD ordinal = WORD(reinterpret_cast<ULONG_PTR>(name));
    if (m->kind == ModuleKind::Builtin) {
        for (const platform::BuiltinExport& e : m->builtin->exports) {
            if (byOrdinal ? e.ordinal == ordinal
                          : e.name && platform::View(e.name) == platform::View(name))
                return e.proc;
        }
    } else if (m->kind == ModuleKind::Library && !byOrdinal) {
        // Our libraries export their entry points with C linkage under these names.
        if (void* symbol = ::dlsym(m->library, platform::ToUtf8(name).c_str()))
            return reinterpret_cast<FARPROC>(symbol);
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    std::shared_ptr<LoadedModule> last;  // unloaded outside the lock
    {
        platform::Table& t = platform::Modules();
        std::lock_guard lock(t.lock);
        auto it = t.modules.find(reinterpret_cast<ULONG_PTR>(module));
        if (it == t.modules.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--it->second->references == 0) {
            last = std::move(it->second);
            t.modules.erase(it);
        }
    }
    // The library's entry hears that it goes, before it is unloaded.
    if (last && last->library)
        if (auto entry = reinterpret_cast<LibraryEntry>(::dlsym(last->library, "DllMain")))
            entry(reinterpret_cast<HANDLE>(module), DLL_PROCESS_DETACH, nullptr);
    return TRUE;
}

namespace platform {
LoadedModule::~LoadedModule() {
    if (library) ::dlclose(library);
}
}  // namespace platform

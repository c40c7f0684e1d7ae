/*
 * Holds the modules whose exports a program can look up by name at run time: it is created on
 * first use and seeded with the kernel's own exports and the shell's storage-card functions. Every
 * lookup and addition runs under the registry's one lock. FindBuiltinModule compares names
 * ignoring case and a trailing ".dll" on either side. AddBuiltinExports lets other files extend a
 * module or register a new one.
 */
#include "builtin_modules.h"

#include <list>
#include <mutex>

#include "device_paths.h"
#include "shell.h"

namespace platform {
namespace {

struct Registry {
    std::mutex lock;
    std::list<BuiltinModule> modules;  // stable addresses for the returned pointers
};

std::u16string_view WithoutDll(std::u16string_view name) {
    // Only a name longer than the suffix loses it, so ".dll" alone stays as it is; for example
    // "CoreDll.DLL" is compared as "CoreDll".
    if (name.size() > 4 && NamesEqualNoCase(name.substr(name.size() - 4), u".dll"))
        name.remove_suffix(4);
    return name;
}

// The kernel's own exports, for programs that look them up at run time.
std::list<BuiltinModule> CoreModules() {
    std::list<BuiltinModule> modules;
    modules.push_back({u"coredll.dll",
                       {
                           {u"GetTickCount", 0, ExportOf(&GetTickCount)},
                           {u"Sleep", 0, ExportOf(&Sleep)},
                           {u"GetLocalTime", 0, ExportOf(&GetLocalTime)},
                           {u"SetLocalTime", 0, ExportOf(&SetLocalTime)},
                           {u"CreateProcessW", 0, ExportOf(&CreateProcessW)},
                           {u"GetVersionExW", 0, ExportOf(&GetVersionExW)},
                           {u"GetUserDefaultUILanguage", 0, ExportOf(&GetUserDefaultUILanguage)},
                           {u"SHGetSpecialFolderPath", 0, ExportOf(&SHGetSpecialFolderPath)},
                       }});
    // The shell's storage-card enumeration.
    modules.push_back({u"note_prj.dll",
                       {
                           {u"FindFirstFlashCard", 0, ExportOf(&FindFirstFlashCard)},
                           {u"FindNextFlashCard", 0, ExportOf(&FindNextFlashCard)},
                       }});
    return modules;
}

// Created on first use, so that registrars in other files may run in any order.
Registry& Modules() {
    // The registry is allocated once and never freed, so it stays usable while static destructors
    // run.
    static Registry* registry = [] {
        auto* r = new Registry;
        r->modules = CoreModules();
        return r;
    }();
    return *registry;
}

}  // namespace

const BuiltinModule* FindBuiltinModule(std::u16string_view name) {
    Registry& r = Modules();
    std::lock_guard lock(r.lock);
    for (const BuiltinModule& m : r.modules)
        if (NamesEqualNoCase(WithoutDll(m.name), WithoutDll(name))) return &m;
    return nullptr;
}

void AddBuiltinExports(const char16_t* module, std::vector<BuiltinExport> exports) {
    Registry& r = Modules();
    std::lock_guard lock(r.lock);
    for (BuiltinModule& m : r.modules) {
        // Here the module is matched by its full name, ignoring case only.
        if (NamesEqualNoCase(m.name, module)) {
            m.exports.insert(m.exports.end(), exports.begin(), exports.end());
            return;
        }
    }
    // With no match, a new module of that name holding the given exports is added at the end of
    // the list.
    r.modules.push_back({module, std::move(exports)});
}

}  // namespace platform

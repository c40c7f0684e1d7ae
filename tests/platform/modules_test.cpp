// Loading modules: the search order, exports by name and ordinal, data files,
// and the running program's own file name. No host is needed for these.
#include <gtest/gtest.h>

#include <fstream>

#include "device_env.h"
#include "kernel/builtin_modules.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

class ModulesTest : public ::testing::Test {
protected:
    // Attaches this process to the device directory and sets the running program's device path,
    // which GetModuleFileNameW(nullptr) reports. No host is started.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::AttachDevice(device.Dir(), u"\\Program Files\\App\\App.exe", error));
    }
    // Copies the built helper library to a device path. Backslashes become slashes and the leading
    // one is dropped, so "\\Windows\\Shared.dll" lands at Root()/Windows/Shared.dll.
    void InstallHelper(const std::string& devicePath) {
        std::string relative = devicePath;
        for (char& c : relative)
            if (c == '\\') c = '/';
        auto target = device.Layout().Root() / relative.substr(1);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::filesystem::path(HW_LIB_DIR) / "libhelper_lib.so", target,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    TestDevice device;
};

using TwiceFn = int (*)(int);

TEST_F(ModulesTest, LibraryIsFoundBesideTheProgramThenInWindows) {
    InstallHelper("\\Program Files\\App\\Helper.dll");
    InstallHelper("\\Windows\\Shared.dll");

    // The name is matched regardless of letter case, and the program's own directory is searched
    // before \Windows, so this finds the copy beside the program.
    HMODULE beside = LoadLibraryW(u"helper.DLL");
    ASSERT_NE(beside, nullptr) << GetLastError();
    auto twice = reinterpret_cast<TwiceFn>(GetProcAddressW(beside, u"Twice"));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice(21), 42);
    EXPECT_EQ(GetProcAddressW(beside, u"Thrice"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));

    WCHAR path[MAX_PATH];
    // 29 is the length of the stored path, "\Program Files\App\Helper.dll", without its
    // terminating null.
    EXPECT_EQ(GetModuleFileNameW(beside, path, MAX_PATH), 29u);
    EXPECT_EQ(std::u16string(path), u"\\Program Files\\App\\Helper.dll");

    // Loading again gives the same module, which stays until its last FreeLibrary.
    HMODULE again = LoadLibraryW(u"\\Program Files\\App\\Helper.dll");
    EXPECT_EQ(again, beside);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_EQ(twice(2), 4);
    EXPECT_TRUE(FreeLibrary(beside));
    EXPECT_FALSE(FreeLibrary(beside));

    // Not found beside the program, so it is found in \Windows.
    HMODULE shared = LoadLibraryW(u"Shared");  // ".dll" is added
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(GetProcAddressW(shared, u"Twice"), nullptr);
    FreeLibrary(shared);

    EXPECT_EQ(LoadLibraryW(u"Absent.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    // A path that climbs above the device root is refused with ERROR_INVALID_NAME rather than
    // searched for.
    EXPECT_EQ(LoadLibraryW(u"\\..\\outside.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
}

// The test expects the helper's entry point to record the handle it was attached with, to create
// \Windows\Detached.txt on unload, and to refuse loading under the name RefuseMe.dll. LoadLibraryW
// reports that refusal as ERROR_DLL_INIT_FAILED.
TEST_F(ModulesTest, TheLibraryEntryHearsOfLoadingAndUnloadingAndMayRefuse) {
    InstallHelper("\\Windows\\Helper.dll");
    InstallHelper("\\Windows\\RefuseMe.dll");
    HMODULE helper = LoadLibraryW(u"Helper.dll");
    ASSERT_NE(helper, nullptr);
    using AttachedFn = HANDLE (*)();
    auto attachedAs = reinterpret_cast<AttachedFn>(GetProcAddressW(helper, u"AttachedAs"));
    ASSERT_NE(attachedAs, nullptr);
    EXPECT_EQ(attachedAs(), reinterpret_cast<HANDLE>(helper));
    EXPECT_EQ(GetFileAttributesW(u"\\Windows\\Detached.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(FreeLibrary(helper));
    EXPECT_NE(GetFileAttributesW(u"\\Windows\\Detached.txt"), INVALID_FILE_ATTRIBUTES);

    EXPECT_EQ(LoadLibraryW(u"RefuseMe.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
}

TEST_F(ModulesTest, AFileThatIsNeitherLibraryNorContainerFailsToLoad) {
    auto file = device.Layout().Root() / "Program Files" / "App";
    std::filesystem::create_directories(file);
    // The text file is found by name, but loading it as a library fails with ERROR_BAD_EXE_FORMAT.
    // Loading it as data requires a resource container, so that fails with ERROR_BAD_FORMAT. The
    // 0407 name does not exist at all.
    std::ofstream(file / "Hushwarden.exe.0409.mui", std::ios::binary) << "not a library";
    EXPECT_EQ(LoadLibraryW(u"Hushwarden.exe.0409.mui"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));

    // As data, a file must be a resource container; this one is not.
    EXPECT_EQ(LoadLibraryExW(u"Hushwarden.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_FORMAT));
    EXPECT_EQ(LoadLibraryExW(u"Hushwarden.exe.0407.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE),
              nullptr);
}

TEST_F(ModulesTest, BuiltinLibrariesResolveByNameAndOrdinal) {
    // Unary plus turns the captureless lambda into a plain function pointer, which ExportOf takes.
    static auto probe = [](int v) { return v + 1; };
    static int (*fn)(int) = +probe;
    // Registers a builtin module, testsvcs.dll, with one export that has ordinal 276 and no name.
    platform::AddBuiltinExports(u"testsvcs.dll", {{nullptr, 276, platform::ExportOf(fn)}});

    HMODULE core = LoadLibraryW(u"COREDLL.DLL");
    ASSERT_NE(core, nullptr);
    // A builtin export looked up by name is the platform's own function.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(core, u"GetTickCount")),
              reinterpret_cast<void*>(&GetTickCount));
    EXPECT_EQ(GetProcAddressW(core, u"NoSuchExport"), nullptr);

    HMODULE svcs = LoadLibraryW(u"testsvcs.dll");
    ASSERT_NE(svcs, nullptr);
    auto byOrdinal = reinterpret_cast<int (*)(int)>(GetProcAddressW(svcs, MAKEINTRESOURCE(276)));
    ASSERT_NE(byOrdinal, nullptr);
    EXPECT_EQ(byOrdinal(1), 2);
    // An ordinal with no export gives null.
    EXPECT_EQ(GetProcAddressW(svcs, MAKEINTRESOURCE(273)), nullptr);
    EXPECT_TRUE(FreeLibrary(svcs));
    EXPECT_TRUE(FreeLibrary(core));
}

TEST_F(ModulesTest, ProgramFileNameIsItsDevicePathCutToTheBuffer) {
    WCHAR path[MAX_PATH];
    // The 26 characters of "\Program Files\App\App.exe", without the terminating null.
    ASSERT_EQ(GetModuleFileNameW(nullptr, path, MAX_PATH), 26u);
    EXPECT_EQ(std::u16string(path), u"\\Program Files\\App\\App.exe");
    WCHAR small[8];
    // With room for 8 characters, 7 are copied followed by a null. The call returns the buffer
    // size and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 8), 8u);
    EXPECT_EQ(std::u16string(small), u"\\Progra");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
}

}  // namespace

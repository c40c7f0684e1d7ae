// The library entry: it notes the module handle and whether the system is
// version 5.2 exactly, the same for every reason it is called with.
#include <gtest/gtest.h>

#include "dialogs_exports.h"
#include "kernel/temp_device_test.h"
#include "library_state.h"

namespace {

// One version for each instance, with the value systemVersion52 must take for it.
struct VersionCase {
    int major, minor;
    BOOL is52;
};

class LibraryEntryTest : public platform::testing::TempDeviceTest,
                         public ::testing::WithParamInterface<VersionCase> {
protected:
    // Sets the version the temporary device reports to GetVersionExW.
    hw::DeviceConfig Config() const override {
        hw::DeviceConfig config;
        config.versionMajor = GetParam().major;
        config.versionMinor = GetParam().minor;
        return config;
    }
};

TEST_P(LibraryEntryTest, NotesModuleAndVersion) {
    // Any handle value serves; it is only compared, never used.
    auto module = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x20010));
    for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH}) {
        // Both are reset before each call, so each check sees that call's own write; -1 is neither
        // TRUE nor FALSE.
        libraryInstance = nullptr;
        systemVersion52 = -1;
        EXPECT_TRUE(DllMain(module, reason, nullptr));
        EXPECT_EQ(libraryInstance, static_cast<HINSTANCE>(module));
        EXPECT_EQ(systemVersion52, GetParam().is52);
    }
}

// 5.1, 6.2 and 4.2 each differ from 5.2 in one part only.
INSTANTIATE_TEST_SUITE_P(Versions, LibraryEntryTest,
                         ::testing::Values(VersionCase{5, 2, TRUE}, VersionCase{5, 1, FALSE},
                                           VersionCase{6, 2, FALSE}, VersionCase{4, 2, FALSE}));

}  // namespace

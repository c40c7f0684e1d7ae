/*
 * Checks that the version and UI language calls return the device profile's values, and that
 * LocalAlloc and LocalFree keep their flag and size rules.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kernel.h"
#include "temp_device_test.h"

namespace {

class SysInfoTest : public platform::testing::TempDeviceTest {
protected:
    // The fields get different values, so a value copied into the wrong field would show.
    hw::DeviceConfig Config() const override {
        hw::DeviceConfig config;
        config.versionMajor = 6;
        config.versionMinor = 1;
        config.versionBuild = 4321;
        config.uiLanguage = 0x0407;
        return config;
    }
};

TEST_F(SysInfoTest, VersionComesFromTheDeviceProfile) {
    OSVERSIONINFOW info;
    // The 0xAB fill shows up any field the call leaves unwritten, and szCSDVersion must come back
    // as an empty string.
    std::memset(&info, 0xAB, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 4321u);
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_CE));
    EXPECT_EQ(info.szCSDVersion[0], 0);

    info.dwOSVersionInfoSize = 148;  // any other size is refused
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetVersionExW(nullptr));
}

TEST_F(SysInfoTest, UiLanguageComesFromTheDeviceProfile) {
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0407);
    EXPECT_EQ(GetSystemDefaultUILanguage(), 0x0407);
}

// A plain test, because LocalAlloc needs no device. LPTR asks for fixed, zero-filled memory, which
// calloc supplies.
TEST(LocalAllocTest, AllocatesZeroedOrPlainMemory) {
    auto* zeroed = static_cast<unsigned char*>(LocalAlloc(LPTR, 64));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(zeroed[i], 0) << i;
    EXPECT_EQ(LocalFree(zeroed), nullptr);

    // A zero-byte request is turned into one byte, so the pointer is non-null and must still go to
    // LocalFree.
    void* empty = LocalAlloc(LMEM_FIXED, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(LocalFree(empty), nullptr);
    EXPECT_EQ(LocalFree(nullptr), nullptr);

    EXPECT_EQ(LocalAlloc(0x0002 /* movable memory */, 8), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace

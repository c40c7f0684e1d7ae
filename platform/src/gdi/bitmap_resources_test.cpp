// LoadBitmapW on a language file holding a bitmap resource.
#include <gtest/gtest.h>

#include <string>

#include "kernel/temp_device_test.h"
#include "resources/container.h"
#include "resources/payloads.h"
#include "windows.h"

namespace {

using namespace platform::resources;

class LoadBitmap : public platform::testing::TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // 3 × 2 pixels: red, green, blue over white, black, red.
        BitmapResource bitmap{
            3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000}, {0, 1, 2, 3, 4, 0}};
        // The bitmap becomes resource 300 of type kTypeBitmap in a container, whose bytes are
        // written as a language file on the temporary device and then opened by its device path as
        // a data file.
        auto bytes = WriteContainer({{kTypeBitmap, 300, EncodeBitmap(bitmap)}});
        ASSERT_TRUE(bytes);
        WriteHost("Windows/Pictures.0409.mui", std::string(bytes->begin(), bytes->end()));
        module_ =
            LoadLibraryExW(u"\\Windows\\Pictures.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr);
    }
    // SetUp can stop at an assertion before LoadLibraryExW runs, leaving module_ null, so the
    // module is freed only when one was loaded.
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        TempDeviceTest::TearDown();
    }
    HMODULE module_ = nullptr;
};

TEST_F(LoadBitmap, GivesTheResourcesPixels) {
    HBITMAP b = LoadBitmapW(module_, MAKEINTRESOURCE(300));
    ASSERT_NE(b, nullptr);
    BITMAP bm{};
    // LoadBitmapW registers every loaded bitmap at 32 bits per pixel, whatever the resource held.
    ASSERT_GT(GetObjectW(b, sizeof(bm), &bm), 0);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // The sixth index is 0 again, so the last pixel is red like the first; each pixel is read back
    // through a memory DC with the bitmap selected.
    const COLORREF expected[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                     {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), expected[y][x]) << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
}

// Resource 301 does not exist, and a string name fails because only integer IDs are looked up; the
// last error is checked only after the first call.
TEST_F(LoadBitmap, FailsForAMissingResource) {
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCE(301)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadBitmapW(module_, u"named"), nullptr);
}

}  // namespace

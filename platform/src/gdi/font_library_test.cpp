// A program pays for the font library only once it draws text: the platform
// maps neither FreeType nor the image libraries it brings when a program
// starts, and loads them with the first text it measures or draws.
//
// This test runs in a process of its own (see CMakeLists.txt): a test before
// it in the same process that drew text would have loaded the library.
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>

#include "windows.h"

namespace {

// Whether an object whose file name holds `part` is mapped into this process.
bool Mapped(const char* part) {
    struct Search {
        const char* part;
        bool found;
    } search{part, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part)) s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

TEST(FontLibrary, IsMappedWithTheFirstTextAndNotBefore) {
    ASSERT_TRUE(Mapped("libplatform"));
    EXPECT_FALSE(Mapped("libfreetype"));
    EXPECT_FALSE(Mapped("libpng"));

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(64, 20, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 64, 20, WHITENESS);
    Rectangle(dc, 1, 1, 10, 10);
    EXPECT_FALSE(Mapped("libfreetype")) << "a DC and shapes need no font";

    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Wake", 4, &size));
    EXPECT_GT(size.cx, 0);
    EXPECT_TRUE(Mapped("libfreetype"));

    PatBlt(dc, 0, 0, 64, 20, WHITENESS);
    ASSERT_TRUE(ExtTextOutW(dc, 0, 0, 0, nullptr, u"Wake", 4, nullptr));
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 64; ++x) ink += GetPixel(dc, x, y) != RGB(255, 255, 255);
    EXPECT_GT(ink, 20) << "the text was drawn";

    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace

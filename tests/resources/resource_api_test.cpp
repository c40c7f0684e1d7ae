// The resource functions over the resources linked into this test program
// (fixtures/sample.hwres) and into a library loaded from the device.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/ids.h"
#include "kernel/module_table.h"
#include "kernel/temp_device_test.h"
#include "resources/resource_access.h"
#include "windows.h"

namespace {

namespace res = platform::resources;

// Tests the resource functions against the sample resources linked into the test program and
// against a library copied onto a temporary device. LoadStringW is checked for cutting,
// termination and the zero-length mode that hands out a pointer to the stored string.
// FindResourceW, LoadResource, LockResource and SizeofResource are checked for lookup and for the
// error each kind of miss sets. The typed loaders are checked for decoded bitmaps, menu bars and
// dialogs. A module's resources are reached only through its own handle, a null handle meaning the
// program, and a library's resources stop answering once it is freed.
TEST(LoadStringTest, CopiesAsMuchAsFitsAndAlwaysTerminates) {
    // chars counts the whole buffer, terminator included, so at most chars - 1 characters are
    // copied: "Hushwarden" into 5 gives "Hush" and 4, into 1 gives "" and 0. 0x10065 has the same
    // low 16 bits as 101, yet it must be refused.
    const struct {
        UINT id;
        int chars;
        int result;
        std::u16string text;
        DWORD error;  // 0: not looked at
    } cases[] = {
        {IDS_TITLE, 11, 10, u"Hushwarden", 0},  // exact fit with the terminator
        {101, 64, 10, u"Hushwarden", 0},
        {101, 5, 4, u"Hush", 0},  // too small: cut, terminated
        {101, 1, 0, u"", 0},
        {102, 64, 24, u"Line one\nLine two\ttabbed", 0},
        {104, 64, 7, u"Gr\u00fc\u00dfe \u263A", 0},
        {105, 64, 0, u"", 0},  // present, but empty
        {IDS_LAST, 64, 11, u"The last id", 0},
        {999, 64, 0, u"", ERROR_RESOURCE_NAME_NOT_FOUND},
        {0x10065, 64, 0, u"", ERROR_RESOURCE_NAME_NOT_FOUND},  // not a 16-bit id
    };
    // A null module and the program's own handle must give identical results for every case.
    for (HINSTANCE module : {HINSTANCE(nullptr), platform::ProgramModule()}) {
        for (const auto& c : cases) {
            WCHAR buffer[64];
            // Filling with '#' first shows the terminator: the u16string stops at the written 0,
            // and a missing one would pull '#' characters into the text.
            std::fill(std::begin(buffer), std::end(buffer), u'#');
            SetLastError(0);
            EXPECT_EQ(LoadStringW(module, c.id, buffer, c.chars), c.result) << c.id;
            EXPECT_EQ(std::u16string(buffer), c.text) << c.id << " into " << c.chars;
            if (c.error) {
                EXPECT_EQ(GetLastError(), c.error) << c.id;
            }
        }
    }
}

TEST(LoadStringTest, NoCharsHandsOutTheStringItself) {
    LPCWSTR text = nullptr;
    // With chars 0, the buffer argument is taken as the address of a pointer, which receives the
    // stored text itself; the result is its length, 24.
    EXPECT_EQ(LoadStringW(nullptr, 102, reinterpret_cast<LPWSTR>(&text), 0), 24);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string_view(text, 24), u"Line one\nLine two\ttabbed");
    EXPECT_EQ(text[24], 0) << "stored strings are terminated too";
    LPCWSTR again = nullptr;
    LoadStringW(nullptr, 102, reinterpret_cast<LPWSTR>(&again), 0);
    EXPECT_EQ(again, text) << "read-only, in place: the same pointer each time";

    text = u"unchanged";
    EXPECT_EQ(LoadStringW(nullptr, 998, reinterpret_cast<LPWSTR>(&text), 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));

    WCHAR buffer[4];
    // A negative size, and a null buffer with a nonzero size, are both refused as invalid
    // parameters rather than taken for the pointer mode.
    EXPECT_EQ(LoadStringW(nullptr, 101, buffer, -1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadStringW(nullptr, 101, nullptr, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(FindResourceTest, FindsLoadsAndSizesAResource) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCE(IDB_PICTURE), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(nullptr, found);
    ASSERT_NE(loaded, nullptr);
    const void* data = LockResource(loaded);
    // The loaded handle is the data pointer itself and equals what FindResourceBytes returns, so
    // both share the same bytes and size.
    EXPECT_EQ(data, loaded);
    const DWORD size = SizeofResource(nullptr, found);
    auto bytes = res::FindResourceBytes(nullptr, res::kTypeBitmap, 300);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(data, bytes->data());
    EXPECT_EQ(size, bytes->size());
    auto image = res::DecodeBitmap({static_cast<const std::uint8_t*>(data), size});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 5);
    EXPECT_FALSE(FreeResource(loaded));

    HRSRC string = FindResourceW(platform::ProgramModule(), MAKEINTRESOURCE(104), RT_STRING);
    ASSERT_NE(string, nullptr);
    // A string resource's size includes its terminator: "Grüße ☺" has 7 characters, so 8 WCHARs.
    EXPECT_EQ(SizeofResource(nullptr, string), 8u * sizeof(WCHAR)) << "7 characters and a 0";
}

TEST(FindResourceTest, SaysWhatIsMissing) {
    const struct {
        HMODULE module;
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    } cases[] = {
        {nullptr, MAKEINTRESOURCE(301), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCE(300), RT_RCDATA, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {nullptr, u"LOGO", RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCE(300), u"BITMAP", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {reinterpret_cast<HMODULE>(0x7777), MAKEINTRESOURCE(300), RT_BITMAP, ERROR_INVALID_HANDLE},
        {nullptr, nullptr, RT_BITMAP, ERROR_INVALID_PARAMETER},
    };
    // Name misses and type misses give different errors: 301 is an absent bitmap, while RT_RCDATA
    // and the named type "BITMAP" find no type. 0x7777 is no module handle.
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr) << c.error;
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A handle that FindResourceW did not give out is refused, not followed.
    HRSRC fake = reinterpret_cast<HRSRC>(0x1234);
    EXPECT_EQ(LoadResource(nullptr, fake), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, fake), 0u);
}

TEST(TypedResourceTest, BitmapsMenuBarsAndDialogsAreParsed) {
    auto image = res::LoadBitmapImage(platform::ProgramModule(), 300);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixels.size(), 15u);
    // Pixel (1, 1) of the 5-wide bitmap is at index 5 + 1, the first r of ".r.r.".
    EXPECT_EQ(image->pixels[0], 0xFFFFFFu);  // "W...W"
    EXPECT_EQ(image->pixels[1], 0x000000u);
    EXPECT_EQ(image->pixels[5 + 1], 0xFF0000u);  // ".r.r."
    // A typed loader fails both when the id is absent and when it exists only under another type,
    // as 101 (a string) here and 200 (a menu bar) in the dialog check below show.
    EXPECT_FALSE(res::LoadBitmapImage(nullptr, 301));
    EXPECT_FALSE(res::LoadBitmapImage(nullptr, 101)) << "a string is no bitmap";

    auto bar = res::LoadMenuBar(nullptr, 200);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->left.command, IDM_DONE);
    EXPECT_EQ(bar->right.items.size(), 3u);
    EXPECT_FALSE(res::LoadMenuBar(nullptr, 202));

    auto dialog = res::LoadDialogTemplate(nullptr, 500);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption, u"Options");
    EXPECT_EQ(dialog->controls.size(), 2u);
    EXPECT_FALSE(res::LoadDialogTemplate(nullptr, 200));
}

// A library carries its own resources; they are found through its handle and
// go away with it.
class LibraryResourceTest : public platform::testing::TempDeviceTest {};

TEST_F(LibraryResourceTest, ALoadedLibrarysResourcesAreItsOwn) {
    // The library is copied into the device's host folder so that it can be loaded by its device
    // path.
    std::filesystem::copy_file(HW_RES_LIBRARY, Host("Windows/ResLib.dll"));
    HMODULE library = LoadLibraryW(u"\\Windows\\ResLib.dll");
    ASSERT_NE(library, nullptr) << GetLastError();

    WCHAR buffer[64];
    EXPECT_EQ(LoadStringW(library, 101, buffer, 64), 16);
    EXPECT_EQ(std::u16string(buffer), u"From the library");
    // Both modules define 101, each with its own text, and the handle chooses which one is read.
    EXPECT_EQ(LoadStringW(nullptr, 101, buffer, 64), 10);
    EXPECT_EQ(std::u16string(buffer), u"Hushwarden") << "the program keeps its own";
    EXPECT_EQ(LoadStringW(library, 102, buffer, 64), 0) << "only the program has 102";

    auto image = res::LoadBitmapImage(library, 300);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0x0000FF, 0xFFFF00, 0xFFFF00, 0x0000FF}));

    // A resource handle of one module means nothing for another.
    HRSRC ofLibrary = FindResourceW(library, MAKEINTRESOURCE(300), RT_BITMAP);
    ASSERT_NE(ofLibrary, nullptr);
    EXPECT_NE(LoadResource(library, ofLibrary), nullptr);
    EXPECT_EQ(LoadResource(nullptr, ofLibrary), nullptr);

    ASSERT_TRUE(FreeLibrary(library));
    // Freeing the library drops its resources, so the old handle finds nothing; loading it again
    // makes them available anew.
    EXPECT_EQ(LoadStringW(library, 101, buffer, 64), 0) << "unloaded";
    library = LoadLibraryW(u"\\Windows\\ResLib.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(LoadStringW(library, 101, buffer, 64), 16) << "registered again on reload";
    FreeLibrary(library);
}

TEST_F(LibraryResourceTest, AModuleWithoutResourcesSaysSo) {
    // coredll.dll has no resources, which gives ERROR_RESOURCE_DATA_NOT_FOUND rather than a name
    // or type error.
    HMODULE core = LoadLibraryW(u"coredll.dll");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(FindResourceW(core, MAKEINTRESOURCE(101), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    WCHAR buffer[8];
    EXPECT_EQ(LoadStringW(core, 101, buffer, 8), 0);
    EXPECT_FALSE(res::LoadBitmapImage(core, 300));
    FreeLibrary(core);
}

}  // namespace

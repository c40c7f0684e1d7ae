// The About box on a device: Done and Cancel both end it unconfirmed, and it
// paints a white page with the product name in red.
#include "about_box.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_runner.h"
#include "library_dialog_fixture.h"
#include "png_io.h"
#include "windows.h"

namespace {

// The library dialog fixture supplies the `device` used below for screenshots.
class AboutBox : public hw::test::LibraryDialogTest {};

TEST_F(AboutBox, DoneAndCancelBothEndItUnconfirmed) {
    for (WORD finish : {WORD(IDOK), WORD(IDCANCEL)}) {
        SCOPED_TRACE(finish);
        EXPECT_EQ(hw::test::RunDialog(AboutProc,
                                      [&](HWND dialog) {
                                          // Other commands are not the box's.
                                          SendMessageW(dialog, WM_COMMAND, 1063, 0);
                                          PostMessageW(dialog, WM_COMMAND, finish, 0);
                                      }),
                  0);
    }
}

TEST_F(AboutBox, PaintsAWhitePageWithTheNameInRed) {
    int white = 0, red = 0, black = 0;
    hw::test::RunDialog(AboutProc, [&](HWND dialog) {
        // The screenshot holds the whole screen, so only the dialog's client area is counted
        // below, turned into screen coordinates through ClientToScreen.
        std::filesystem::path shot = device->Dir() / "about.png";
        std::string out, error;
        device->Emuctl({"screenshot", shot.string()}, &out);
        auto picture = platform::gdi::ReadPng(shot, error);
        ASSERT_NE(picture, nullptr) << error;
        RECT client{};
        GetClientRect(dialog, &client);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        for (int y = origin.y; y < origin.y + client.bottom; ++y)
            for (int x = origin.x; x < origin.x + client.right; ++x) {
                // Each pixel is masked with kPixelMask before being compared against exact white,
                // red and black.
                platform::gdi::Pixel pixel = picture->At(x, y) & platform::gdi::kPixelMask;
                if (pixel == 0xFFFFFF) ++white;
                if (pixel == 0xFF0000) ++red;
                if (pixel == 0x000000) ++black;
            }
    });
    EXPECT_GT(white, 0);
    EXPECT_GT(red, 0);
    // Black pixels must be present as well as the white page and the red name.
    EXPECT_GT(black, 0);
}

}  // namespace

/*
 * Takes device screenshots through emuctl, reads them back as PNG surfaces and drops a band of top
 * rows, so pictures can be compared pixel by pixel or handed to the golden check. ScreenSettlesTo
 * retakes the screenshot until its cropped body equals the stored golden or the time runs out,
 * then gives the last body to MatchesGolden for the verdict. ScreenBelowBar takes a single
 * screenshot and crops it by the status bar height.
 */
#include "screen_golden.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "device_config.h"
#include "gdi/golden_check.h"
#include "png_io.h"

namespace hw::test {

// The size check comes first, so the pixel loop never reads past the smaller picture; the loop
// stops at the first differing pixel.
bool SamePicture(const platform::gdi::Surface& a, const platform::gdi::Surface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

std::unique_ptr<platform::gdi::Surface> ScreenBelowBar(const TestDevice& device) {
    std::filesystem::path file = device.Dir() / "below-bar.png";
    std::string out, error;
    if (device.Emuctl({"screenshot", file.string()}, &out) != 0) return nullptr;
    auto shot = platform::gdi::ReadPng(file, error);
    if (!shot) return nullptr;
    // The number of rows skipped comes from hw::BarHeight given the screenshot's size; every row
    // below them is copied into a new surface one pixel at a time.
    int skip = hw::BarHeight(shot->Width(), shot->Height());
    auto body = std::make_unique<platform::gdi::Surface>(shot->Width(), shot->Height() - skip);
    for (int y = 0; y < body->Height(); ++y)
        for (int x = 0; x < body->Width(); ++x) body->Row(y)[x] = shot->At(x, y + skip);
    return body;
}

::testing::AssertionResult ScreenSettlesTo(const TestDevice& device, const std::string& name,
                                           int skipRows, double seconds) {
    const char* update = std::getenv("HW_UPDATE_GOLDEN");
    // Only the exact value "1" turns rewriting on; an unset variable or any other value compares.
    bool rewrite = update && std::string(update) == "1";
    std::filesystem::path shot = device.Dir() / (name + ".png");
    std::string error;
    auto expected =
        platform::gdi::ReadPng(std::filesystem::path(HW_GOLDEN_DIR) / (name + ".png"), error);
    std::unique_ptr<platform::gdi::Surface> body;
    // Each poll takes a fresh screenshot, so `body` holds the latest readable one; a failed
    // capture or an unreadable PNG counts as not settled yet.
    WaitUntil(
        [&] {
            std::string out;
            if (device.Emuctl({"screenshot", shot.string()}, &out) != 0) return false;
            auto picture = platform::gdi::ReadPng(shot, error);
            if (!picture) return false;
            body = std::make_unique<platform::gdi::Surface>(picture->Width(),
                                                            picture->Height() - skipRows);
            for (int y = 0; y < body->Height(); ++y)
                for (int x = 0; x < body->Width(); ++x)
                    body->Row(y)[x] = picture->At(x, y + skipRows);
            // In rewrite mode, or with no readable golden, this never holds, so polling runs to
            // the deadline (0.3 seconds when rewriting) and the last body is kept.
            return !rewrite && expected && SamePicture(*body, *expected);
        },
        rewrite ? 0.3 : seconds);
    // `body` stays null only when no poll gave a readable screenshot; `error` then holds the last
    // PNG read message.
    if (!body) return ::testing::AssertionFailure() << "no screenshot: " << error;
    return platform::gdi::testing::MatchesGolden(*body, name);
}

}  // namespace hw::test

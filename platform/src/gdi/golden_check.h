// Golden pictures for the drawing tests: a surface is compared pixel for pixel
// with tests/golden/NAME.png. On a mismatch the actual picture and a diff
// (differing pixels red, the rest faded) are written to the build folder and
// their paths printed. HW_UPDATE_GOLDEN=1 writes the goldens afresh instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "png_io.h"

namespace platform::gdi::testing {

inline ::testing::AssertionResult MatchesGolden(const Surface& actual, const std::string& name) {
    namespace fs = std::filesystem;
    fs::path golden = fs::path(HW_GOLDEN_DIR) / (name + ".png");
    std::string error;
    const char* update = std::getenv("HW_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        if (!WritePng(actual, golden, error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess() << "rewrote " << golden;
    }
    fs::path outDir = fs::path(HW_GOLDEN_OUT_DIR);
    fs::create_directories(outDir);
    fs::path actualFile = outDir / (name + ".actual.png");
    auto expected = ReadPng(golden, error);
    if (!expected) {
        WritePng(actual, actualFile, error);
        return ::testing::AssertionFailure()
               << "no golden picture " << golden << " (" << error << "); the actual one is "
               << actualFile << "; run with HW_UPDATE_GOLDEN=1 to accept it";
    }
    if (expected->Width() != actual.Width() || expected->Height() != actual.Height()) {
        WritePng(actual, actualFile, error);
        return ::testing::AssertionFailure()
               << golden << " is " << expected->Width() << "x" << expected->Height()
               << ", the picture drawn " << actual.Width() << "x" << actual.Height()
               << "; actual: " << actualFile;
    }
    Surface diff(actual.Width(), actual.Height());
    long differing = 0;
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width(); ++x) {
            Pixel a = actual.At(x, y);
            if (a == expected->At(x, y)) {
                // Faded towards white, so the differences stand out.
                Pixel grey = ((((a >> 16) & 0xFF) + ((a >> 8) & 0xFF) + (a & 0xFF)) / 3) / 4 + 191;
                diff.Row(y)[x] = (grey << 16) | (grey << 8) | grey;
            } else {
                ++differing;
                diff.Row(y)[x] = 0xFF0000;
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    fs::path diffFile = outDir / (name + ".diff.png");
    WritePng(actual, actualFile, error);
    WritePng(diff, diffFile, error);
    return ::testing::AssertionFailure()
           << differing << " pixels differ from " << golden << "\n  actual: " << actualFile
           << "\n  diff:   " << diffFile;
}

}  // namespace platform::gdi::testing

// The device's screen compared with a golden picture once it has settled: the
// program in front may still be painting when the first screenshot is taken.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "surface.h"
#include "test_device.h"

namespace hw::test {

// The screen without its top `skipRows` rows (the status bar, whose clock
// changes; 0 keeps the whole screen) matches tests/golden/NAME.png within
// `seconds`. With HW_UPDATE_GOLDEN=1 the golden is written afresh from the
// first screenshot.
::testing::AssertionResult ScreenSettlesTo(const TestDevice& device, const std::string& name,
                                           int skipRows = 0, double seconds = 5);

// The screen now without its status bar, or null when no screenshot came.
std::unique_ptr<platform::gdi::Surface> ScreenBelowBar(const TestDevice& device);

// Whether two pictures are the same size with the same pixels.
bool SamePicture(const platform::gdi::Surface& a, const platform::gdi::Surface& b);

}  // namespace hw::test

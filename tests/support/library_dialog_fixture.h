// A device for running the Dialogs library's dialogs inside the test process:
// the language file installed and loaded as the library's language module,
// and the library's screen flags set as CallDialog sets them. The dialogs run
// on the test program's own frame template (dialog_runner.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device_config.h"
#include "library_state.h"
#include "test_device.h"
#include "windows.h"

namespace hw::test {

class LibraryDialogTest : public ::testing::Test {
protected:
    // The device's screen; a test with another size calls it before SetUp.
    void UseScreen(int width, int height) {
        width_ = width;
        height_ = height;
    }

    // The language file the dialogs take their texts from ("0409", "0804" ...);
    // a test with another language calls it before SetUp. Chinese sets the
    // library's Chinese flag, as CallDialog does on a Chinese device.
    void UseLanguage(const std::string& language) { language_ = language; }

    void SetUp() override {
        DeviceConfig config;
        config.screenWidth = width_;
        config.screenHeight = height_;
        device = std::make_unique<TestDevice>(config);
        device->StartHost();
        std::string file = "Hushwarden.exe." + language_ + ".mui";
        device->Install(file, "\\Program Files\\Hushwarden\\" + file);
        std::u16string path = u"\\Program Files\\Hushwarden\\";
        for (char c : file) path += char16_t(c);
        languageModule = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(languageModule, nullptr) << GetLastError();
        wideScreen = width_ >= 240;
        chineseUi = language_ == "0804";
    }

    void TearDown() override {
        if (languageModule) FreeLibrary(languageModule);
        languageModule = nullptr;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    std::unique_ptr<TestDevice> device;

private:
    int width_ = 240;
    int height_ = 320;
    std::string language_ = "0409";
};

}  // namespace hw::test

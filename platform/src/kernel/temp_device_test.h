// A throwaway device for tests: made in a fresh temporary folder, attached to
// the test process, and removed again after each test, whatever its outcome.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "device_config.h"
#include "device_env.h"

namespace platform::testing {

class TempDeviceTest : public ::testing::Test {
protected:
    // The profile of the device to make; tests override it to vary the device.
    virtual hw::DeviceConfig Config() const { return hw::DeviceConfig{}; }

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "hwdev-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::string error;
        ASSERT_TRUE(hw::InitDevice(dir_ / "device", Config(), error)) << error;
        ASSERT_TRUE(platform::AttachDevice(dir_ / "device", u"", error)) << error;
    }

    void TearDown() override {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path Root() const { return dir_ / "device" / "root"; }
    // The host path of a file below the device root, given with '/' separators.
    std::filesystem::path Host(std::string_view relative) const { return Root() / relative; }

    void WriteHost(std::string_view relative, std::string_view content) const {
        std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
        out.write(content.data(), std::streamsize(content.size()));
        ASSERT_TRUE(out.good()) << "cannot write " << Host(relative);
    }

    std::string ReadHost(std::string_view relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path dir_;
};

}  // namespace platform::testing

#include "private_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "device_config.h"

namespace hw {
namespace {

class PrivateFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "hwpriv-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static unsigned Mode(const std::filesystem::path& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::filesystem::path& file, const std::string& text, unsigned mode) {
        std::ofstream(file) << text;
        ::chmod(file.c_str(), mode);
    }

    std::filesystem::path dir_;
};

// Whatever the umask, the file is made with the owner's rights only and they are
// never changed afterwards: a change of rights after the file was made means
// there was a moment when it had others.
TEST_F(PrivateFilesTest, TheFileIsOwnerOnlyFromTheMomentItExists) {
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        std::filesystem::path file = dir_ / ("console-" + std::to_string(mask) + ".url");
        int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_ATTRIB), 0);
        mode_t old = ::umask(mask);
        std::string error;
        bool ok = WritePrivateFile(file, "http://127.0.0.1:1/token/\n", error);
        ::umask(old);
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(Mode(file), 0600u);
        EXPECT_EQ(Read(file), "http://127.0.0.1:1/token/\n");
        alignas(inotify_event) char events[4096];
        ssize_t got = ::read(watch, events, sizeof events);
        EXPECT_LE(got, 0) << "the file's rights were changed after it was made";
        ::close(watch);
    }
    // Nothing of the writing is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().extension(), ".url") << entry.path();
}

// A file an older host left readable by all is replaced, not written into: a
// reader that opened it, or a link to it, never gets the new token.
TEST_F(PrivateFilesTest, AFileWithWiderRightsIsReplacedNotRewritten) {
    std::filesystem::path file = dir_ / "console.url";
    Write(file, "old address\n", 0644);
    std::filesystem::create_hard_link(file, dir_ / "other-users-link");
    std::string error;
    ASSERT_TRUE(WritePrivateFile(file, "new address\n", error)) << error;
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(Read(file), "new address\n");
    EXPECT_EQ(Read(dir_ / "other-users-link"), "old address\n");
}

TEST_F(PrivateFilesTest, AFileInAMissingFolderIsAnError) {
    std::string error;
    EXPECT_FALSE(WritePrivateFile(dir_ / "missing" / "console.url", "x", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(PrivateFilesTest, PrivateFoldersAreMadeOrNarrowed) {
    std::filesystem::path fresh = dir_ / "a" / "b";
    std::filesystem::path open = dir_ / "open";
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0755);
    std::string error;
    for (const auto& dir : {fresh, open}) {
        ASSERT_TRUE(MakePrivateDir(dir, error)) << error;
        EXPECT_EQ(Mode(dir), 0700u) << dir;
    }
}

// A device made before its folders were private is narrowed at its next start:
// the folder, its file system and run folder, and the config with the SIM PIN.
TEST_F(PrivateFilesTest, AnOlderDeviceIsMadePrivate) {
    DeviceLayout layout{dir_ / "device"};
    for (const auto& dir : {layout.dir, layout.Root(), layout.Run()}) {
        std::filesystem::create_directories(dir);
        ::chmod(dir.c_str(), 0755);
    }
    Write(layout.Config(), "sim-pin = 1234\n", 0644);
    std::string error;
    ASSERT_TRUE(MakeDevicePrivate(layout, error)) << error;
    for (const auto& dir : {layout.dir, layout.Root(), layout.Run()})
        EXPECT_EQ(Mode(dir), 0700u) << dir;
    EXPECT_EQ(Mode(layout.Config()), 0600u);
}

TEST_F(PrivateFilesTest, ANewDeviceIsPrivate) {
    DeviceLayout layout{dir_ / "device"};
    mode_t old = ::umask(0);
    std::string error;
    bool ok = InitDevice(layout.dir, DeviceConfig{}, error);
    ::umask(old);
    ASSERT_TRUE(ok) << error;
    for (const auto& dir : {layout.dir, layout.Root(), layout.Run()})
        EXPECT_EQ(Mode(dir), 0700u) << dir;
    EXPECT_EQ(Mode(layout.Config()), 0600u);
    EXPECT_EQ(Mode(layout.UserKey()), 0600u);
}

}  // namespace
}  // namespace hw

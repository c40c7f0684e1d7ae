#include "device_env.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "utf.h"

namespace platform {
namespace {

std::mutex g_lock;
std::unique_ptr<DeviceEnv> g_env;
bool g_triedEnvironment = false;

bool AttachLocked(const std::filesystem::path& dir, const std::u16string& programPath,
                  std::string& error) {
    hw::DeviceLayout layout{std::filesystem::absolute(dir)};
    auto config = hw::DeviceConfig::Load(layout.Config(), error);
    if (!config) return false;
    auto env = std::make_unique<DeviceEnv>();
    env->layout = layout;
    env->config = *config;
    env->programPath = programPath;
    static std::uint64_t generations = 0;
    env->generation = ++generations;
    // Local time is the device's zone, whatever the Linux machine uses. The C
    // library reads the zone on its first local-time call, which keeps it off a
    // program's start-up path; only a process that moves to another device must
    // have the zone read again at once.
    std::string tz = ":" + config->timeZone;
    ::setenv("TZ", tz.c_str(), 1);
    if (g_env) ::tzset();
    g_env = std::move(env);
    return true;
}

}  // namespace

const DeviceEnv* Device() {
    std::lock_guard lock(g_lock);
    if (!g_env && !g_triedEnvironment) {
        g_triedEnvironment = true;
        if (const char* dir = std::getenv(kDeviceEnvVar)) {
            const char* program = std::getenv(kProgramEnvVar);
            std::string error;
            AttachLocked(dir, program ? ToUtf16(program) : std::u16string(), error);
        }
    }
    return g_env.get();
}

bool AttachDevice(const std::filesystem::path& dir, const std::u16string& programPath,
                  std::string& error) {
    std::lock_guard lock(g_lock);
    g_triedEnvironment = true;
    return AttachLocked(dir, programPath, error);
}

}  // namespace platform

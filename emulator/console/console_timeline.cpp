// The console's Timeline page: a schedule preview run by `emuctl preview` on a
// scratch copy of this device, and its result. A preview takes a while (the
// scratch device runs through the days), so it runs in the background and the
// page asks for its result.
//
// Files in run/: preview.json, the last timeline (written whole by emuctl);
// preview.log, what emuctl said; preview.pid, the preview under way.
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "child_spawn.h"
#include "console_server.h"

extern char** environ;

namespace hw::console {
namespace {

using nlohmann::json;

void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The preview under way, 0 when there is none.
pid_t RunningPreview(const DeviceLayout& layout) {
    pid_t pid = pid_t(std::atoi(ReadAll(layout.Run() / "preview.pid").c_str()));
    // The host reaps every child it has, so an ended preview leaves no zombie.
    return pid > 0 && ::kill(pid, 0) == 0 ? pid : 0;
}

// Starts `emuctl preview` (beside the host's own executable) for `days`.
bool StartPreview(const DeviceLayout& layout, int days, std::string& error) {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        error = "cannot find the device host's folder";
        return false;
    }
    std::string emuctl =
        (std::filesystem::path(std::string(self, size_t(n))).parent_path() / "emuctl").string();
    std::error_code ec;
    std::filesystem::remove(layout.Run() / "preview.json", ec);
    std::string log = (layout.Run() / "preview.log").string();
    std::vector<std::string> args{emuctl,    "--device", layout.dir.string(),
                                  "preview", "--days",   std::to_string(days),
                                  "--json",  "--output", (layout.Run() / "preview.json").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // The host keeps its signals for its own loop; the preview gets the usual ones.
    host::ChildSpawnAttributes attributes;
    pid_t child = 0;
    int rc = posix_spawn(&child, emuctl.c_str(), &files, attributes.Get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        error = "cannot start " + emuctl + ": " + std::strerror(rc);
        return false;
    }
    std::ofstream(layout.Run() / "preview.pid", std::ios::trunc) << child << "\n";
    return true;
}

}  // namespace

void ConsoleServer::TimelineRoutes(const std::string& base) {
    // {"running": bool, "timeline": the last preview's JSON or null, "error":
    // what the last preview said when it failed, or null}.
    server_->Get(base + "/api/timeline", [this](const httplib::Request&, httplib::Response& res) {
        bool running = RunningPreview(layout_) != 0;
        json timeline = json::parse(ReadAll(layout_.Run() / "preview.json"), nullptr, false);
        json error = nullptr;
        if (!running && timeline.is_discarded()) {
            std::istringstream lines(ReadAll(layout_.Run() / "preview.log"));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("emuctl: ", 0) == 0) error = line.substr(8);
        }
        Answer(res, 200,
               json{{"running", running},
                    {"timeline", timeline.is_discarded() ? json(nullptr) : timeline},
                    {"error", error}});
    });
    // {"days": 1..31}: previews the next days of the schedule.
    server_->Post(
        base + "/api/timeline", [this](const httplib::Request& req, httplib::Response& res) {
            json body = json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body.contains("days") || !body["days"].is_number_integer() ||
                body["days"].get<int>() < 1 || body["days"].get<int>() > 31)
                return Answer(res, 400, json{{"error", "expected {\"days\": 1 to 31}"}});
            if (RunningPreview(layout_))
                return Answer(res, 409, json{{"error", "a preview is already under way"}});
            std::string error;
            if (!StartPreview(layout_, body["days"].get<int>(), error))
                return Answer(res, 500, json{{"error", error}});
            Answer(res, 200, json{{"ok", true}});
        });
}

}  // namespace hw::console

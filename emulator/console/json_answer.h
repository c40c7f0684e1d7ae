// The console's JSON answers: a status and a body, as the page's panels read
// them.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace hw::console {

inline void Answer(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

}  // namespace hw::console

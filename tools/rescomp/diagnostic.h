// Where something is in a resource source file, and what is wrong there.
#pragma once

#include <string>

namespace rescomp {

struct Location {
    std::string file;
    int line = 1;
    int column = 1;
};

struct Diagnostic {
    Location where;
    std::string message;
};

// "FILE:LINE:COLUMN: message", the form editors and build logs understand.
inline std::string Format(const Diagnostic& d) {
    return d.where.file + ":" + std::to_string(d.where.line) + ":" +
           std::to_string(d.where.column) + ": " + d.message;
}

}  // namespace rescomp

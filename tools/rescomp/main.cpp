// rescomp: compiles resource sources into a container file (a language file)
// or into a C++ source that links them into a program or library.
//
//   rescomp [--depfile FILE] -o OUTPUT.mui SOURCE...
//   rescomp [--depfile FILE] --cpp -o OUTPUT.cpp SOURCE...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "compiler.h"
#include "container_source.h"

namespace {

constexpr const char* kUsage =
    "usage: rescomp [--cpp] [--depfile FILE] -o OUTPUT SOURCE...\n"
    "  Compiles resource sources (see tools/rescomp/README.md) into one container.\n"
    "  -o OUTPUT  the file to write: a container (a language file such as\n"
    "             App.exe.0409.mui), or with --cpp a C++ source that links the\n"
    "             resources into the program or library it is compiled into\n"
    "  --depfile FILE  also write the files OUTPUT depends on (the sources and the\n"
    "             ids headers they name) as a make rule, for the build\n";

// Exit status 2 marks a bad command line; compile and write failures return 1.
int Usage(const char* problem) {
    std::fprintf(stderr, "rescomp: %s\n%s", problem, kUsage);
    return 2;
}

// Written beside the target and renamed over it, so that a failed or
// interrupted run never leaves a half-written output for the build to trust.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    // The temporary file is the target's path plus .tmp, so it sits in the target's folder.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename. A failed open also shows up as
        // !good() once the write is tried.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.good()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

// A make rule "OUTPUT: INPUT...", with blanks in names escaped as make wants.
std::string DependencyRule(const std::string& output, const std::vector<std::string>& inputs) {
    const auto escaped = [](const std::string& path) {
        std::string out;
        for (char c : path) {
            if (c == ' ') out += '\\';
            out += c;
        }
        return out;
    };
    std::string rule = escaped(output) + ":";
    // Each input goes on its own line after a backslash continuation, which make reads as one
    // rule.
    for (const std::string& input : inputs) rule += " \\\n  " + escaped(input);
    return rule + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    bool cpp = false;
    std::string output;
    std::string depfile;
    std::vector<std::string> sources;
    // Options may come in any order, and a later -o or --depfile replaces an earlier one. Any
    // argument not starting with '-' is a source.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--cpp") {
            cpp = true;
        } else if (arg == "-o") {
            if (++i >= argc) return Usage("-o needs a file name");
            output = argv[i];
        } else if (arg == "--depfile") {
            if (++i >= argc) return Usage("--depfile needs a file name");
            depfile = argv[i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.starts_with("-")) {
            return Usage(("unknown option " + std::string(arg)).c_str());
        } else {
            sources.emplace_back(arg);
        }
    }
    if (output.empty()) return Usage("no output file (-o)");
    if (sources.empty()) return Usage("no source files");

    // Sources are added in command-line order; the first one that fails ends the run.
    rescomp::Compiler compiler;
    for (const std::string& source : sources) {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot open the resource source\n", source.c_str());
            return 1;
        }
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        if (!compiler.Add(source, text)) {
            std::fprintf(stderr, "%s\n", rescomp::Format(*compiler.Error()).c_str());
            // The output of any earlier run is deleted, so a failed compile leaves no older file
            // in its place. ec absorbs the error when there is nothing to delete.
            std::error_code ec;
            std::filesystem::remove(output, ec);
            return 1;
        }
    }

    const std::vector<std::uint8_t> container = compiler.Container();
    std::string origin;
    // origin keeps file names only, joined by ', ': a/x.rc and b/y.rc give x.rc, y.rc.
    for (const std::string& source : sources)
        origin += (origin.empty() ? "" : ", ") + std::filesystem::path(source).filename().string();
    // Without --cpp the container bytes are written as they are; with it they become the text of a
    // C++ source.
    const std::string bytes = cpp ? rescomp::ContainerSource(container, origin)
                                  : std::string(container.begin(), container.end());
    if (!WriteFile(output, bytes)) {
        std::fprintf(stderr, "rescomp: cannot write %s\n", output.c_str());
        return 1;
    }
    // The rule is written only after the output succeeds. Its target is the output, and its inputs
    // are the sources followed by the headers the compiler reports.
    if (!depfile.empty()) {
        std::vector<std::string> inputs = sources;
        inputs.insert(inputs.end(), compiler.Headers().begin(), compiler.Headers().end());
        if (!WriteFile(depfile, DependencyRule(output, inputs))) {
            std::fprintf(stderr, "rescomp: cannot write %s\n", depfile.c_str());
            return 1;
        }
    }
    return 0;
}

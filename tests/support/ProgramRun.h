#pragma once

#include "kit/foundation/Files.h"
#include "tests/support/TemporaryHome.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace testing_support {

struct ProgramOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs a program with arguments written as for the shell (after environment assignments, if any),
/// capturing its output; input is all its standard input holds.
inline ProgramOutcome runProgram(const std::string& program, const std::string& arguments,
                                 const std::string& environment = "", const std::string& input = "") {
    TemporaryFolder capture;
    std::string inputPath = capture.path() + "/in";
    if (!kit::writeFileAtomically(inputPath, kit::Bytes(input.begin(), input.end())))
        return ProgramOutcome{-1, "", "cannot write the program's input"};
    std::string command = environment + " '" + program + "' " + arguments + " >'" + capture.path() +
                          "/out' 2>'" + capture.path() + "/err' <'" + inputPath + "'";
    int status = std::system(command.c_str());
    auto text = [&](const char* name) {
        auto bytes = kit::readFile(capture.path() + "/" + name);
        return bytes ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
    };
    return ProgramOutcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text("out"), text("err")};
}

#ifdef VELARIN_CLI
/// Runs the command-line companion.
inline ProgramOutcome runVelarin(const std::string& arguments) {
    return runProgram(VELARIN_CLI, arguments);
}
#endif

/// The lines of text, without their line feeds.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

/// A path quoted for the shell.
inline std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

} // namespace testing_support

// Automation scripts: one command a line, given with --script (possibly on standard input).

#include "fuzz/FuzzCheck.h"
#include "kit/display/ScriptCommand.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// What the driver relies on: commands in line order, finite non-negative seconds, finite points, and
// text wherever a command takes the rest of its line.
void checkCommands(const std::vector<kit::ScriptCommand>& commands) {
    int previousLine = 0;
    for (const kit::ScriptCommand& command : commands) {
        fuzzCheck(command.line > previousLine, "commands come in line order");
        previousLine = command.line;
        fuzzCheck(std::isfinite(command.seconds) && command.seconds >= 0,
                  "seconds are finite and not negative");
        fuzzCheck(std::isfinite(command.from.x) && std::isfinite(command.from.y) &&
                      std::isfinite(command.to.x) && std::isfinite(command.to.y),
                  "points are finite");
        using Kind = kit::ScriptCommand::Kind;
        bool takesText = command.kind == Kind::type || command.kind == Kind::key ||
                         command.kind == Kind::pick || command.kind == Kind::send ||
                         command.kind == Kind::shot;
        fuzzCheck(takesText != command.text.empty(), "text is given exactly to the commands that take it");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto commands = kit::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (commands)
        checkCommands(commands.value());
    return 0;
}

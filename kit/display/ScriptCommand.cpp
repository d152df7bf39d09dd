#include "kit/display/ScriptCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace kit {

namespace {

using Kind = ScriptCommand::Kind;

/// What each command is called and what follows its name: a number of numbers, or free text.
struct Grammar {
    std::string_view name;
    Kind kind;
    int numbers; // -1: the rest of the line is text
    std::string_view usage;
};

constexpr Grammar grammars[] = {
    {"tap", Kind::tap, 2, "tap X Y"},
    {"doubletap", Kind::doubleTap, 2, "doubletap X Y"},
    {"hold", Kind::hold, 3, "hold X Y SECONDS"},
    {"drag", Kind::drag, 5, "drag X1 Y1 X2 Y2 SECONDS"},
    {"holddrag", Kind::holdDrag, 6, "holddrag X1 Y1 X2 Y2 HOLD SECONDS"},
    {"type", Kind::type, -1, "type TEXT"},
    {"key", Kind::key, -1, "key NAME"},
    {"pick", Kind::pick, -1, "pick PATH"},
    {"send", Kind::send, -1, "send ACTION"},
    {"wait", Kind::wait, 1, "wait SECONDS"},
    {"shot", Kind::shot, -1, "shot FILE.png"},
    {"quit", Kind::quit, 0, "quit"},
};

constexpr std::string_view whitespace = " \t\r\v\f";

std::string_view trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(whitespace) - first + 1);
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    while (!(text = trimmed(text)).empty()) {
        std::size_t end = std::min(text.find_first_of(whitespace), text.size());
        result.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return result;
}

std::optional<double> number(std::string_view word) {
    double value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isKeyName(std::string_view name) {
    constexpr std::string_view named[] = {"return", "backspace", "escape", "tab",  "delete",
                                          "left",   "right",     "up",     "down", "space"};
    if (std::find(std::begin(named), std::end(named), name) != std::end(named))
        return true;
    return name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'));
}

std::string lowercased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

bool endsWithPng(std::string_view path) {
    return path.size() >= 4 && lowercased(path.substr(path.size() - 4)) == ".png";
}

/// Fills in the words after the command's name; answers the problem, or nothing when they are sound.
std::optional<std::string> readArguments(const Grammar& grammar, std::string_view rest,
                                         ScriptCommand& command) {
    if (grammar.numbers < 0) {
        if (rest.empty())
            return std::string(grammar.name) + " needs " +
                   std::string(grammar.usage.substr(grammar.name.size() + 1));
        command.text = rest;
        // Key names are written as people write them: Return, ESCAPE and return are one key.
        if (grammar.kind == Kind::key)
            command.text = lowercased(rest);
        if (grammar.kind == Kind::key && !isKeyName(command.text))
            return "unknown key \"" + std::string(rest) + "\"";
        if (grammar.kind == Kind::shot && !endsWithPng(rest))
            return "a shot is written as a .png file, not \"" + command.text + "\"";
        return std::nullopt;
    }
    std::vector<std::string_view> given = words(rest);
    if (grammar.numbers == 0 && !given.empty())
        return std::string(grammar.name) + " takes nothing after it";
    if (int(given.size()) != grammar.numbers)
        return std::string(grammar.name) + " takes " + std::to_string(grammar.numbers) + " numbers (" +
               std::string(grammar.usage) + "), not " + std::to_string(given.size());
    std::vector<double> values;
    for (std::string_view word : given) {
        std::optional<double> value = number(word);
        if (!value)
            return "\"" + std::string(word) + "\" is not a finite number";
        values.push_back(*value);
    }
    // The seconds come last, after the points.
    bool drags = grammar.kind == Kind::drag || grammar.kind == Kind::holdDrag;
    if (grammar.kind == Kind::hold || drags || grammar.kind == Kind::wait) {
        command.seconds = values.back();
        if (command.seconds < 0)
            return "seconds cannot be negative";
    }
    if (grammar.kind == Kind::holdDrag) {
        command.hold = values[4];
        if (command.hold < 0)
            return "seconds cannot be negative";
    }
    if (values.size() >= 2)
        command.from = Point{values[0], values[1]};
    if (drags)
        command.to = Point{values[2], values[3]};
    return std::nullopt;
}

} // namespace

Result<std::vector<ScriptCommand>> parseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;

        std::size_t nameEnd = std::min(line.find_first_of(whitespace), line.size());
        std::string_view name = line.substr(0, nameEnd);
        auto grammar = std::find_if(std::begin(grammars), std::end(grammars),
                                    [&](const Grammar& candidate) { return candidate.name == name; });
        auto failure = [lineNumber](const std::string& problem) {
            return makeError("script", "line " + std::to_string(lineNumber) + ": " + problem);
        };
        if (grammar == std::end(grammars))
            return failure("unknown command \"" + std::string(name) + "\"");

        ScriptCommand command;
        command.kind = grammar->kind;
        command.line = lineNumber;
        if (std::optional<std::string> problem =
                readArguments(*grammar, trimmed(line.substr(nameEnd)), command))
            return failure(*problem);
        commands.push_back(std::move(command));
    }
    return commands;
}

} // namespace kit

#include "kit/foundation/Paths.h"

#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace kit {

namespace {

std::string& homeOverride() {
    static std::string path;
    return path;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string userHome() {
    std::string home = environment("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

std::string chooseHomeDirectory() {
    if (std::string home = environment("VELARIN_HOME"); !home.empty())
        return home;
    if (!homeOverride().empty())
        return homeOverride();
    std::string data = environment("XDG_DATA_HOME");
    if (data.empty())
        data = userHome() + "/.local/share";
    return data + "/velarin-touch";
}

std::string ensureFolder(std::string path) {
    path = standardizePath(path);
    if (auto made = createDirectories(path); !made)
        log("ERROR: " + made.error().describe());
    return path;
}

/// The value of a shell-quoted assignment as the desktop writes it: "$HOME/Bilder" or "/data/photos".
std::optional<std::string> userDirectoryValue(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    std::string value;
    for (std::size_t at = 1; at + 1 < quoted.size(); ++at) {
        if (quoted[at] == '\\' && at + 2 < quoted.size())
            ++at;
        value += quoted[at];
    }
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
        return userHome() + value.substr(5);
    if (value.rfind('/', 0) == 0)
        return value;
    return std::nullopt;
}

/// The folder that $XDG_CONFIG_HOME/user-dirs.dirs names under key (the last assignment counts).
std::optional<std::string> userDirectory(const std::string& key) {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty())
        config = userHome() + "/.config";
    auto bytes = readFile(config + "/user-dirs.dirs", 1 << 16);
    if (!bytes)
        return std::nullopt;
    std::optional<std::string> named;
    std::string_view text(reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size());
    while (!text.empty()) {
        std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (line.substr(0, key.size() + 1) != key + "=")
            continue;
        std::string_view quoted = line.substr(key.size() + 1);
        quoted.remove_suffix(quoted.size() - std::min(quoted.find_last_not_of(" \t\r") + 1, quoted.size()));
        if (auto value = userDirectoryValue(quoted))
            named = value;
    }
    return named;
}

std::string executableFolder() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return ".";
    std::string path(buffer, std::size_t(length));
    return path.substr(0, path.find_last_of('/'));
}

} // namespace

void setHomeDirectoryOverride(const std::string& path) {
    homeOverride() = path;
}

const std::string& homeDirectory() {
    static const std::string path = ensureFolder(chooseHomeDirectory());
    return path;
}

const std::string& documentsDirectory() {
    static const std::string path = ensureFolder(homeDirectory() + "/Documents");
    return path;
}

const std::string& libraryDirectory() {
    static const std::string path = ensureFolder(homeDirectory() + "/Library");
    return path;
}

std::string picturesDirectory() {
    if (auto named = userDirectory("XDG_PICTURES_DIR"))
        return *named;
    if (std::string pictures = environment("XDG_PICTURES_DIR"); !pictures.empty())
        return pictures;
    return userHome() + "/Pictures";
}

const std::string& resourceDirectory() {
    static const std::string path = [] {
        if (std::string resources = environment("VELARIN_RESOURCES"); !resources.empty())
            return resources;
        // An installed program keeps them in its prefix's data folder; a program in the build tree has
        // none there and uses the build's own.
        if (std::string installed = standardizePath(executableFolder() + "/" + VELARIN_INSTALLED_RESOURCES);
            isDirectory(installed))
            return installed;
        return std::string(VELARIN_RESOURCE_DIR);
    }();
    return path;
}

} // namespace kit

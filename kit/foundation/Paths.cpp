#include "kit/foundation/Paths.h"

#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"

#include <cstdlib>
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
    if (std::string pictures = environment("XDG_PICTURES_DIR"); !pictures.empty())
        return pictures;
    return userHome() + "/Pictures";
}

const std::string& resourceDirectory() {
    static const std::string path = [] {
        if (std::string resources = environment("VELARIN_RESOURCES"); !resources.empty())
            return resources;
        if (std::string beside = executableFolder() + "/resources"; isDirectory(beside))
            return beside;
        return std::string(VELARIN_RESOURCE_DIR);
    }();
    return path;
}

} // namespace kit

#pragma once

#include <string>

namespace kit {

/// Chooses the home folder when no VELARIN_HOME is set (the --home option). Only before first use.
void setHomeDirectoryOverride(const std::string& path);

/// The application's home folder: $VELARIN_HOME, else the --home override, else
/// $XDG_DATA_HOME/velarin-touch (~/.local/share/velarin-touch). Created on first use.
const std::string& homeDirectory();

/// home + "/Documents", created on first use and kept for the life of the process.
const std::string& documentsDirectory();

/// home + "/Library", created on first use and kept for the life of the process.
const std::string& libraryDirectory();

/// Where the photo picker and the saved-photos album look: the pictures folder the desktop names in
/// $XDG_CONFIG_HOME/user-dirs.dirs (in the user's language), else $XDG_PICTURES_DIR, else ~/Pictures.
std::string picturesDirectory();

/// The read-only resources that ship beside the program (filters, images, demo photos):
/// $VELARIN_RESOURCES, else the installed folder relative to the executable (../share/velarin-touch),
/// else the build's resource folder.
const std::string& resourceDirectory();

} // namespace kit

#pragma once

#include <string>

/// Mends what a process killed in the middle of a change leaves behind. Runs at the start of every
/// process that writes the library, under its lock, before anything else touches the items.
class vltLibraryRepair {
public:
    struct Report {
        int removedFolders = 0;
        int restoredItems = 0;
    };

    /// Removes item folders that hold neither a readable record nor a photo, and puts every complete
    /// item that no album or the trash lists back into an album. Nothing complete is ever deleted.
    static Report repair();
    /// What the last repair of this process did.
    static Report lastReport();
};

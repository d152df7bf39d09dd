/*
 * Opens the library for one writer, which takes an advisory lock on a file in the home folder,
 * keeps it for the process's life and then repairs, or for readers, which make records read-only.
 */
#include "library/vltLibrary.h"

#include "kit/foundation/FileLock.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "library/vltRecord.h"

#include <memory>
#include <unistd.h>

kit::Result<vltLibraryRepair::Report> vltLibrary::openForWriting(const std::string& programName) {
    // Held until the process ends: every write it makes happens under the lock.
    static std::unique_ptr<kit::FileLock> held;
    // Later calls find the lock held and repair nothing.
    if (held)
        return vltLibraryRepair::Report();
    // The lock file lives in the home folder, so that folder must exist first.
    if (auto made = kit::createDirectories(kit::homeDirectory()); !made)
        return made.error();
    std::string holder = programName + " (process " + std::to_string(getpid()) + ")";
    auto lock = kit::FileLock::acquire(lockPath(), holder, writerWait);
    if (!lock)
        return kit::makeError("library",
                              "the library in " + kit::homeDirectory() + " is " + lock.error().message);
    held = std::move(lock.value());
    return vltLibraryRepair::repair();
}

void vltLibrary::openForReading() {
    vltRecord::makeReadOnly();
}

std::string vltLibrary::lockPath() {
    return kit::homeDirectory() + "/library.lock";
}

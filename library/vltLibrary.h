#pragma once

#include "kit/foundation/Result.h"
#include "library/vltLibraryRepair.h"

#include <chrono>
#include <string>

/// How a process opens the photo library: one writer at a time, holding an advisory lock on a file in
/// the home folder for its whole life, and any number of readers, which never write.
class vltLibrary {
public:
    /// How long a second writer waits for the first to let go before it gives up.
    static constexpr std::chrono::seconds writerWait{3};

    /// Takes the library's lock for this process, named as programName, then repairs what an
    /// interrupted process left behind, and answers what it mended. The error names the process that
    /// holds the library.
    static kit::Result<vltLibraryRepair::Report> openForWriting(const std::string& programName);
    /// This process only reads: nothing it does from now on writes to the library.
    static void openForReading();

    /// The lock file: "library.lock" in the home folder.
    static std::string lockPath();
};

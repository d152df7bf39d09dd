#pragma once

#include "kit/foundation/Result.h"

#include <chrono>
#include <memory>
#include <string>

namespace kit {

/// An exclusive advisory lock (flock) on a file, held for as long as the object lives. The holder
/// writes its description into the file, so that a process kept waiting can say who holds it.
class FileLock {
public:
    /// Takes the lock, trying again until `wait` has passed. The error names the holder.
    static Result<std::unique_ptr<FileLock>> acquire(const std::string& path, const std::string& holder,
                                                     std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// What the holder of the lock on path wrote about itself; "" when nothing is known.
    static std::string holderOf(const std::string& path);

private:
    explicit FileLock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};

} // namespace kit

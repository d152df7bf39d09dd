#pragma once

#include "kit/foundation/Result.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kit {

using Bytes = std::vector<std::uint8_t>;

/// Reads a whole file. Files larger than maxBytes are refused rather than read.
Result<Bytes> readFile(const std::string& path, std::size_t maxBytes = std::size_t(1) << 31);
/// Reads at most the first maxBytes bytes of a file.
Result<Bytes> readFileStart(const std::string& path, std::size_t maxBytes);

/// Writes through a temporary file in the same folder, flushed to disk, then renamed over path, so a
/// reader sees either the old or the new content and a failed write leaves the old file untouched.
Result<void> writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                                 mode_t mode = 0644);
Result<void> writeFileAtomically(const std::string& path, const Bytes& bytes, mode_t mode = 0644);

/// Copies a file byte for byte, atomically at the destination.
Result<void> copyFileAtomically(const std::string& from, const std::string& to);

bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);

/// Creates one folder; the parent must exist.
Result<void> createDirectory(const std::string& path);
/// Creates a folder and every missing parent.
Result<void> createDirectories(const std::string& path);

/// Removes a file or a folder with everything in it. A path that does not exist is not an error.
Result<void> removeTree(const std::string& path);

/// Names of the entries of a folder, sorted, without "." and "..".
Result<std::vector<std::string>> listDirectory(const std::string& path);
/// The same names in the order the file system gives them: for a folder of thousands only looked up in.
Result<std::vector<std::string>> listDirectoryUnsorted(const std::string& path);

/// The path with "." and ".." resolved lexically and no trailing slash.
std::string standardizePath(const std::string& path);

std::string errnoMessage(int error);

} // namespace kit

#include "kit/foundation/Files.h"

#include "kit/foundation/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

Error fileError(const std::string& what, const std::string& path, int error) {
    return makeError("file", what + " '" + path + "': " + errnoMessage(error));
}

} // namespace

std::string errnoMessage(int error) {
    return std::strerror(error);
}

namespace {

enum class Oversize { refuse, truncate };

// A file longer than maxBytes is refused, or read only as far as maxBytes.
Result<Bytes> readRegularFile(const std::string& path, std::size_t maxBytes, Oversize oversize) {
    // Non-blocking, so that a FIFO or a device at the path is refused instead of waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fileError("cannot open", path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return fileError("cannot read", path, error);
    }
    if (std::size_t(info.st_size) > maxBytes && oversize == Oversize::refuse) {
        ::close(fd);
        return makeError("file", "'" + path + "' is too large (" + std::to_string(info.st_size) + " bytes)");
    }
    Bytes bytes(std::min(std::size_t(info.st_size), maxBytes));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            return fileError("cannot read", path, error);
        }
        if (got == 0)
            break;
        filled += std::size_t(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

} // namespace

Result<Bytes> readFile(const std::string& path, std::size_t maxBytes) {
    return readRegularFile(path, maxBytes, Oversize::refuse);
}

Result<Bytes> readFileStart(const std::string& path, std::size_t maxBytes) {
    return readRegularFile(path, maxBytes, Oversize::truncate);
}

Result<void> writeFileAtomically(const std::string& path, const void* data, std::size_t size, mode_t mode) {
    auto file = KIT_TRY(AtomicFile::create(path, mode));
    if (size > 0 && std::fwrite(data, 1, size, file->stream()) != size)
        return makeError("file", "cannot write '" + path + "': " + errnoMessage(errno));
    return file->commit();
}

Result<void> writeFileAtomically(const std::string& path, const Bytes& bytes, mode_t mode) {
    return writeFileAtomically(path, bytes.data(), bytes.size(), mode);
}

Result<void> copyFileAtomically(const std::string& from, const std::string& to) {
    auto bytes = readFile(from);
    if (!bytes)
        return bytes.error();
    return writeFileAtomically(to, bytes.value());
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<void> createDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0)
        return fileError("cannot create folder", path, errno);
    return {};
}

Result<void> createDirectories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error || !isDirectory(path))
        return makeError("file", "cannot create folder '" + path + "': " + error.message());
    return {};
}

Result<void> removeTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error)
        return makeError("file", "cannot remove '" + path + "': " + error.message());
    return {};
}

Result<std::vector<std::string>> listDirectoryUnsorted(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return fileError("cannot list", path, errno);
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(folder);
    return names;
}

Result<std::vector<std::string>> listDirectory(const std::string& path) {
    auto names = KIT_TRY(listDirectoryUnsorted(path));
    std::sort(names.begin(), names.end());
    return names;
}

std::string standardizePath(const std::string& path) {
    if (path.empty())
        return path;
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

} // namespace kit

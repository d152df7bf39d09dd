#include "kit/foundation/AtomicFile.h"

#include "kit/foundation/Files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

Error fileError(const std::string& path, int error) {
    return makeError("file", "cannot write '" + path + "': " + errnoMessage(error));
}

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

Result<std::unique_ptr<AtomicFile>> AtomicFile::create(const std::string& path, mode_t mode) {
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fileError(path, errno);
    std::FILE* stream = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!stream) {
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fileError(path, error);
    }
    return std::unique_ptr<AtomicFile>(new AtomicFile(path, std::move(temporary), stream));
}

AtomicFile::AtomicFile(std::string path, std::string temporary, std::FILE* stream)
    : m_path(std::move(path)), m_temporary(std::move(temporary)), m_stream(stream) {}

AtomicFile::~AtomicFile() {
    if (!m_stream)
        return;
    std::fclose(m_stream);
    ::unlink(m_temporary.c_str());
}

Result<void> AtomicFile::commit() {
    bool written = std::fflush(m_stream) == 0 && !std::ferror(m_stream) && ::fsync(::fileno(m_stream)) == 0;
    int error = errno;
    if (std::fclose(m_stream) != 0 && written) {
        written = false;
        error = errno;
    }
    m_stream = nullptr;
    if (!written || ::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        if (written)
            error = errno;
        ::unlink(m_temporary.c_str());
        return fileError(m_path, error);
    }
    // The rename is durable only once the folder entry is on disk.
    int folder = ::open(parentOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace kit

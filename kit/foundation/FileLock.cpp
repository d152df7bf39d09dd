#include "kit/foundation/FileLock.h"

#include "kit/foundation/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace kit {

namespace {

constexpr auto retryInterval = std::chrono::milliseconds(50);

bool tryLock(int descriptor) {
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void describeHolder(int descriptor, const std::string& holder) {
    // Best effort: the description only helps another process word its message.
    if (ftruncate(descriptor, 0) == 0)
        (void)!pwrite(descriptor, holder.data(), holder.size(), 0);
}

} // namespace

Result<std::unique_ptr<FileLock>> FileLock::acquire(const std::string& path, const std::string& holder,
                                                    std::chrono::milliseconds wait) {
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0)
        return makeError("lock", "cannot open '" + path + "': " + errnoMessage(errno));
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (!tryLock(descriptor)) {
        if (errno != EWOULDBLOCK) {
            int error = errno;
            close(descriptor);
            return makeError("lock", "cannot lock '" + path + "': " + errnoMessage(error));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            close(descriptor);
            std::string other = holderOf(path);
            return makeError("lock", "in use by " + (other.empty() ? std::string("another process") : other));
        }
        std::this_thread::sleep_for(retryInterval);
    }
    describeHolder(descriptor, holder);
    return std::unique_ptr<FileLock>(new FileLock(descriptor));
}

FileLock::~FileLock() {
    // Emptied first, so that a stale description never names a process that let go.
    (void)!ftruncate(m_descriptor, 0);
    close(m_descriptor);
}

std::string FileLock::holderOf(const std::string& path) {
    auto bytes = readFile(path, 4096);
    if (!bytes)
        return {};
    std::string text(bytes.value().begin(), bytes.value().end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
        text.pop_back();
    return text;
}

} // namespace kit

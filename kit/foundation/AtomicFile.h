#pragma once

#include "kit/foundation/Result.h"

#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>

namespace kit {

/// A file written in pieces through a temporary file beside its path, which replaces the path only when
/// committed: a reader never sees it half written, and a write that fails or is abandoned leaves
/// nothing behind and the old file untouched.
class AtomicFile {
public:
    static Result<std::unique_ptr<AtomicFile>> create(const std::string& path, mode_t mode = 0644);
    /// Removes the temporary file unless committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Where the content goes; closed by commit or by the destructor.
    std::FILE* stream() const { return m_stream; }
    /// Flushes the content to disk and renames it over the path.
    Result<void> commit();

private:
    AtomicFile(std::string path, std::string temporary, std::FILE* stream);

    std::string m_path;
    std::string m_temporary;
    std::FILE* m_stream = nullptr;
};

} // namespace kit

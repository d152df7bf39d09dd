#pragma once

#include "kit/foundation/Result.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <string>

namespace kit {

/// libjpeg's error handler for the scanline reader and writer: an error or a warning (damaged data,
/// which decodeJpeg refuses too) jumps back to the setjmp of the call that was running, with the
/// message kept. Every libjpeg call runs under KIT_JPEG_GUARD in a function that holds no objects with
/// destructors across the call, so the jump skips none.
struct JpegErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};

    /// Installs the handler in a compress or decompress struct before it is created.
    jpeg_error_mgr* install();
    Error failure(const std::string& problem) const { return makeError("jpeg", problem + ": " + message); }
};

} // namespace kit

/// Returns the error from the enclosing function when libjpeg fails in what follows.
#define KIT_JPEG_GUARD(manager, problem)                                                                     \
    if (setjmp((manager).jump))                                                                              \
    return (manager).failure(problem)

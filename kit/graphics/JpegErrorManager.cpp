#include "kit/graphics/JpegErrorManager.h"

namespace kit {

namespace {

JpegErrorManager& managerOf(j_common_ptr info) {
    // The handler's first member is libjpeg's struct, so the pointer libjpeg holds is the handler's.
    return *reinterpret_cast<JpegErrorManager*>(info->err);
}

[[noreturn]] void jumpWithMessage(j_common_ptr info) {
    JpegErrorManager& manager = managerOf(info);
    (*info->err->format_message)(info, manager.message);
    std::longjmp(manager.jump, 1);
}

void stopOnWarning(j_common_ptr info, int level) {
    if (level < 0)
        jumpWithMessage(info);
}

} // namespace

jpeg_error_mgr* JpegErrorManager::install() {
    jpeg_std_error(&base);
    base.error_exit = jumpWithMessage;
    base.emit_message = stopOnWarning;
    return &base;
}

} // namespace kit

/*
 * Loads interface pictures at scale 2, logging failures and answering none so callers draw nothing
 * in their place.
 */
#include "ui/vlInterfaceImages.h"

#include "kit/foundation/Log.h"

namespace {

constexpr double interfaceScale = 2;

} // namespace

kit::PicturePtr vlImageNamed(const std::string& name) {
    auto picture = kit::Picture::named(name, interfaceScale);
    if (!picture) {
        kit::log("ERROR: interface image " + name + ": " + picture.error().message);
        return nullptr;
    }
    return picture.value();
}

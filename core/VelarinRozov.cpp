/*
 * Forwards both folder lookups to the kit path functions and builds each caption from the product
 * page and the device model. The model is read from the preferences on every call, so a changed
 * setting shows in the next caption.
 */
#include "core/VelarinRozov.h"

#include "core/_vltPrefs.h"
#include "kit/foundation/Paths.h"

const char* const VelarinRozov::productPage = "https://velarin.net/rozov/";

const std::string& VelarinRozov::documentsDirectory() {
    return kit::documentsDirectory();
}

const std::string& VelarinRozov::libraryDirectory() {
    return kit::libraryDirectory();
}

std::string VelarinRozov::advertisingCaption() {
    return std::string("Uploaded with <a href=\"") + productPage + "\">Velarin touch</a> from my " +
           _vltPrefs::prefs().deviceModel() + ".";
}

std::string VelarinRozov::advertisingCaptionWithoutHTML() {
    return std::string("Uploaded with Velarin touch (") + productPage + ") from my " +
           _vltPrefs::prefs().deviceModel() + ".";
}

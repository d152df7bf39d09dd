/*
 * Reads and writes each preference through the standard defaults store on every call, keeping no
 * cache of its own, and keeps the cookies in a property-list file under the Library folder.
 * Integer reads pass through intFrom, and string and date reads give nothing for a value of any
 * other type. Clearing an optional setting stores a default-constructed PlistValue. Service
 * addresses fall back to the built-in defaults and lose any trailing slashes.
 */
#include "core/_vltPrefs.h"

#include "core/VelarinRozov.h"
#include "kit/foundation/Defaults.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"

#include <limits>

namespace {

const char* const defaultDeviceModel = "Linux desktop";

// Gives nothing for a null pointer, for a value asInteger rejects and for one beyond int;
// 3000000000, for example, gives nothing rather than a wrapped negative number.
std::optional<int> intFrom(const kit::PlistValue* value) {
    auto integer = value ? value->asInteger() : std::nullopt;
    if (!integer || *integer < std::numeric_limits<int>::min() || *integer > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*integer);
}

} // namespace

_vltPrefs& _vltPrefs::prefs() {
    static _vltPrefs instance;
    return instance;
}

int _vltPrefs::integerForKey(const std::string& key) const {
    kit::PlistValue value = kit::Defaults::standard().valueForKey(key);
    // A missing, non-integer or out-of-range value reads as 0.
    return intFrom(&value).value_or(0);
}

_vltPrefs::OptionalString _vltPrefs::stringForKey(const std::string& key) const {
    kit::PlistValue value = kit::Defaults::standard().valueForKey(key);
    if (const std::string* text = value.asString())
        return *text;
    return std::nullopt;
}

void _vltPrefs::setValue(const std::string& key, kit::PlistValue value) {
    // The store logs a failed write itself; the value stays in memory for this session.
    (void)kit::Defaults::standard().setValue(key, std::move(value));
}

void _vltPrefs::setString(const std::string& key, const OptionalString& value) {
    // Nothing replaces the stored string with a default-constructed value rather than leaving the
    // old one.
    setValue(key, value ? kit::PlistValue(*value) : kit::PlistValue());
}

std::optional<kit::PlistDate> _vltPrefs::facebookExpiryDate() const {
    kit::PlistValue value = kit::Defaults::standard().valueForKey("facebookExpiryDate");
    if (const kit::PlistDate* date = value.asDate())
        return *date;
    return std::nullopt;
}

void _vltPrefs::setFacebookExpiryDate(const std::optional<kit::PlistDate>& date) {
    setValue("facebookExpiryDate", date ? kit::PlistValue(*date) : kit::PlistValue());
}

// serviceAddress needs its key to be listed here. Its at() lookup runs before value_or whether or
// not a string is stored, and throws std::out_of_range for any other key.
const std::map<std::string, std::string>& _vltPrefs::defaultValues() {
    static const std::map<std::string, std::string> defaults = {
        {"deviceModel", defaultDeviceModel},
        {"flickrWebHost", "https://www.flickr.com"},
        {"flickrAPIHost", "https://api.flickr.com"},
        {"facebookAPIHost", "https://api.facebook.com"},
        {"facebookWebHost", "https://www.facebook.com"},
        {"tumblrHost", "https://www.tumblr.com"},
    };
    return defaults;
}

std::string _vltPrefs::deviceModel() const {
    // A stored value that is not a string also reads as the default model name.
    return stringForKey("deviceModel").value_or(defaultDeviceModel);
}

std::string _vltPrefs::serviceAddress(const std::string& key) const {
    std::string address = stringForKey(key).value_or(defaultValues().at(key));
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

std::optional<_vltPrefs::WindowFrame> _vltPrefs::windowFrame() const {
    kit::PlistValue stored = kit::Defaults::standard().valueForKey("windowFrame");
    // intFrom treats a null find result as missing, so a field that is absent or not an integer
    // makes the whole frame nothing.
    auto x = intFrom(stored.find("x"));
    auto y = intFrom(stored.find("y"));
    auto width = intFrom(stored.find("width"));
    auto height = intFrom(stored.find("height"));
    // A zero or negative width or height is rejected, while a negative x or y is accepted.
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return WindowFrame{*x, *y, *width, *height};
}

void _vltPrefs::setWindowFrame(const WindowFrame& frame) {
    setValue("windowFrame",
             kit::PlistDictionary{
                 {"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}});
}

std::string _vltPrefs::cookiesPath() const {
    return VelarinRozov::libraryDirectory() + "/Cookies/Cookies.plist";
}

std::optional<kit::PlistArray> _vltPrefs::cookies() const {
    auto list = kit::readPropertyListFile(cookiesPath());
    if (!list || !list.value().asArray())
        return std::nullopt;
    return *list.value().asArray();
}

void _vltPrefs::setCookies(const kit::PlistArray& cookies) {
    std::string path = cookiesPath();
    // The Cookies folder is created first. If that fails, the write is skipped and the folder's
    // error is the one logged.
    auto folder = kit::createDirectories(path.substr(0, path.find_last_of('/')));
    // Mode 0600 leaves the file readable and writable by its owner only.
    auto written = folder ? kit::writePropertyListFile(path, cookies, kit::PlistFormat::xml, 0600) : folder;
    if (!written)
        kit::log("ERROR: could not write cookies: " + written.error().describe());
}

/*
 * Implements "velarin config": it lists every setting, prints one, or changes one in the standard
 * defaults store. Values are read from the store first, falling back to the _vltPrefs default
 * strings. Stored plist values are flattened to one line of text by valueText. Only keys in
 * textSettings or counterSettings may be changed. parsedValue checks the text before anything is
 * written, and an empty value removes the stored entry.
 */
#include "app/cli/Commands.h"
#include "core/_vltPrefs.h"
#include "kit/foundation/Defaults.h"
#include "kit/graphics/Geometry.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

namespace {

// The keys setOne accepts as plain text. Any other key outside counterSettings is refused with
// usageStatus.
const std::set<std::string> textSettings = {
    "flickrWebHost",         "flickrAPIHost", "facebookAPIHost", "facebookWebHost", "tumblrHost",
    "flickrToken",           "flickrName",    "tumblrEmail",     "tumblrPass",      "facebookSession",
    "facebookSessionSecret", "facebookUID",   "facebookName",    "deviceModel",     "cameraFolder"};
// Keys stored as integers. parsedValue requires a whole number for them.
const std::set<std::string> counterSettings = {"albumID", "itemID"};
/// Listed only by name: they are printed when asked for one by one.
const std::set<std::string> credentialSettings = {"flickrToken", "tumblrPass", "facebookSession",
                                                  "facebookSessionSecret"};

bool isServiceAddress(const std::string& key) {
    return _vltPrefs::defaultValues().count(key) && key != "deviceModel";
}

std::string dateText(const kit::PlistDate& date) {
    // floor rounds toward the earlier second even for dates before the reference, so fractional
    // seconds never push the date forward. The constant is added before gmtime_r breaks the time
    // down in UTC.
    std::time_t seconds = std::time_t(std::floor(date.secondsSince2001)) + 978'307'200;
    std::tm utc{};
    char text[32] = "";
    // If gmtime_r fails, the buffer stays empty and the date prints as an empty string.
    if (gmtime_r(&seconds, &utc))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string valueText(const kit::PlistValue& value) {
    if (const std::string* text = value.asString())
        return *text;
    if (auto integer = value.asInteger())
        return std::to_string(*integer);
    if (auto boolean = value.asBool())
        return *boolean ? "true" : "false";
    if (auto real = value.asReal())
        return kit::shortestDecimal(*real);
    if (const kit::PlistDate* date = value.asDate())
        return dateText(*date);
    // Dictionaries print recursively as "{a=1 b=x}", with entries in the dictionary's iteration
    // order.
    if (const kit::PlistDictionary* dictionary = value.asDictionary()) {
        std::string text;
        for (const auto& [key, entry] : *dictionary)
            text += (text.empty() ? "" : " ") + key + "=" + valueText(entry);
        return "{" + text + "}";
    }
    // Arrays are summarized by their size only, for example "(3 entries)".
    if (const kit::PlistArray* array = value.asArray())
        return "(" + std::to_string(array->size()) + " entries)";
    // Any other kind of value, including null, shows as an empty string.
    return "";
}

/// The stored value, else the setting's default; nothing when neither exists.
std::optional<std::string> settingText(const std::string& key) {
    // A stored value wins over the default, even when the stored value is empty text.
    kit::PlistValue stored = kit::Defaults::standard().valueForKey(key);
    if (!stored.isNull())
        return valueText(stored);
    auto fallback = _vltPrefs::defaultValues().find(key);
    if (fallback != _vltPrefs::defaultValues().end())
        return fallback->second;
    return std::nullopt;
}

int printAll() {
    // The union of stored keys and keys with defaults, kept in a std::set so the listing is sorted
    // and each key appears once.
    std::set<std::string> keys;
    for (const auto& [key, value] : kit::Defaults::standard().values())
        keys.insert(key);
    for (const auto& [key, value] : _vltPrefs::defaultValues())
        keys.insert(key);
    for (const auto& key : keys) {
        // Credentials show "(hidden)" here, but printOne prints them in full. A key with no text
        // at all prints an empty value after the tab.
        std::string shown = credentialSettings.count(key) ? "(hidden)" : settingText(key).value_or("");
        std::printf("%s\t%s\n", key.c_str(), shown.c_str());
    }
    return 0;
}

int printOne(const std::string& key) {
    auto text = settingText(key);
    if (!text) {
        reportError("'" + key + "' is not set");
        return 1;
    }
    std::printf("%s\n", text->c_str());
    return 0;
}

/// The value the setting takes from the command line; nothing (with the error reported) when it
/// cannot take it.
std::optional<kit::PlistValue> parsedValue(const std::string& key, const std::string& text) {
    // For example, "42" becomes the integer 42. "", "4x", "-1" and "2147483648" are refused.
    // strtoll skips leading whitespace, so " 7" is accepted.
    if (counterSettings.count(key)) {
        char* end = nullptr;
        long long number = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end || number < 0 || number > 0x7fffffff) {
            reportError(key + " takes a whole number from 0 on, not '" + text + "'");
            return std::nullopt;
        }
        return kit::PlistValue(std::int64_t(number));
    }
    if (isServiceAddress(key) && text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) {
        reportError(key + " takes an address such as https://host, not '" + text + "'");
        return std::nullopt;
    }
    return kit::PlistValue(text);
}

int setOne(const std::string& key, const std::string& text) {
    // This check comes before parsing, so an unknown key is reported as such even when its value
    // is empty.
    if (!textSettings.count(key) && !counterSettings.count(key)) {
        reportError("'" + key + "' is not a setting velarin config changes");
        return usageStatus;
    }
    // An empty value removes the setting, which brings its default back.
    auto value = text.empty() ? std::optional(kit::PlistValue()) : parsedValue(key, text);
    if (!value)
        return usageStatus;
    // A failed write is reported with its own description and gives status 1 rather than
    // usageStatus, because the command itself was well formed.
    auto written = kit::Defaults::standard().setValue(key, *value);
    if (!written) {
        reportError(written.error().describe());
        return 1;
    }
    return 0;
}

} // namespace

int runConfig(const std::vector<std::string>& arguments) {
    // Zero words list everything, one word prints a key, and two words set it. Anything more is a
    // usage error.
    switch (arguments.size()) {
    case 0:
        return printAll();
    case 1:
        return printOne(arguments[0]);
    case 2:
        return setOne(arguments[0], arguments[1]);
    default:
        return usageError("config");
    }
}

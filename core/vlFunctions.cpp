#include "core/vlFunctions.h"

#include "kit/foundation/Files.h"

#include <array>
#include <cctype>

bool vlCreateFolderIfNonexistant(const std::string& path) {
    if (kit::pathExists(path))
        return kit::isDirectory(path);
    return kit::createDirectory(kit::standardizePath(path)).ok();
}

std::string vlReadableStringForInt(int n) {
    static const std::array<const char*, 13> words = {"zero", "one",    "two",   "three", "four",
                                                      "five", "six",    "seven", "eight", "nine",
                                                      "ten",  "eleven", "twelve"};
    if (unsigned(n) < words.size())
        return words[unsigned(n)];
    return std::to_string(n);
}

std::string vlCapitalizedString(const std::string& text) {
    std::string capitalized = text;
    bool startsWord = true;
    for (char& c : capitalized) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            startsWord = false;
        else if (std::isalnum(byte)) {
            c = char(startsWord ? std::toupper(byte) : std::tolower(byte));
            startsWord = false;
        } else {
            startsWord = std::isspace(byte) != 0;
        }
    }
    return capitalized;
}

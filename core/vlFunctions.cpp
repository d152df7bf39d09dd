#include "core/vlFunctions.h"

#include "kit/foundation/Files.h"

#include <array>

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

#pragma once

#include <string>

/// True when a folder exists at path afterwards. An existing file is left alone (false); a missing
/// folder is created without its parents.
bool vlCreateFolderIfNonexistant(const std::string& path);

/// "zero" to "twelve" for 0 to 12, else the decimal digits.
std::string vlReadableStringForInt(int n);

/// Every word starting with a capital letter and going on in small ones ("15 photos." gives "15 Photos.");
/// letters outside ASCII are left as they are.
std::string vlCapitalizedString(const std::string& text);

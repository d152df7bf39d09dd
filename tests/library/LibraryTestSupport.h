#pragma once

#include "kit/foundation/PropertyList.h"
#include "library/vltItem.h"

#include <string>
#include <vector>

namespace library_testing {

/// The dictionary stored in a property-list file; empty when there is none.
inline kit::PlistDictionary stored(const std::string& path) {
    auto list = kit::readPropertyListFile(path);
    return list && list.value().asDictionary() ? *list.value().asDictionary() : kit::PlistDictionary();
}

/// The item IDs an album's stored file lists, in order.
inline std::vector<std::string> storedItemIDs(const std::string& albumFolder) {
    std::vector<std::string> IDs;
    auto list = stored(albumFolder + "/properties");
    if (auto items = list.find("Items"); items != list.end() && items->second.asArray())
        for (const auto& ID : *items->second.asArray())
            IDs.push_back(*ID.asString());
    return IDs;
}

inline std::vector<std::string> IDsOf(const std::vector<vltItemPtr>& items) {
    std::vector<std::string> IDs;
    for (const auto& item : items)
        IDs.push_back(item->ID());
    return IDs;
}

} // namespace library_testing

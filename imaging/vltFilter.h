#pragma once

#include "kit/foundation/Object.h"
#include "kit/foundation/PropertyList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class vlPreset;
class vltEditableItem;
class vltRGBFilter;
class vltHiLoFilter;

/// One adjustment the user can make: an object of a filter class plus the definition read from its
/// file in the resources' "filters" folder, which names it, orders it and lists its values. Filters
/// keep no settings: each photo's settings for a filter are its preset.
class vltFilter : public kit::Object {
public:
    using FilterMap = std::map<std::string, std::shared_ptr<vltFilter>>;

    /// Builds the process-wide registry from every definition file; later calls do nothing.
    static void loadFilters();
    static const FilterMap& filters();
    /// The filter of that name, or nullptr.
    static std::shared_ptr<vltFilter> filterNamed(const std::string& name);
    /// The RGB and the HiLo filters, each in ascending position.
    static const std::vector<std::shared_ptr<vltRGBFilter>>& RGBFilters();
    static const std::vector<std::shared_ptr<vltHiLoFilter>>& HiLoFilters();
    /// A new filter from one definition file, entered in the name registry; nullptr (logged) when the
    /// file is not a definition.
    static std::shared_ptr<vltFilter> filterWithFile(const std::string& path);

    std::string className() const override { return "vltFilter"; }
    const kit::PlistDictionary& dictionary() const { return m_dictionary; }
    void setDictionary(kit::PlistDictionary dictionary) { m_dictionary = std::move(dictionary); }
    /// The definition's "name" and "position".
    std::string name() const;
    float position() const;

    virtual bool RGB() const { return false; }
    virtual bool HiLo() const { return false; }
    bool HSL() const { return false; }

    /// The prototype preset built from the definition's values, made on first call.
    std::shared_ptr<vlPreset> defaultPreset();
    /// A new copy of the prototype, for an item that asks for this filter's preset the first time.
    std::shared_ptr<vlPreset> preset();
    /// Whether the item's preset for this filter is at its defaults; the pipeline skips the filter then.
    bool isDefaultForItem(vltEditableItem& item);
    /// -1, 0 or 1 by position.
    int compare(const vltFilter& other) const;

private:
    kit::PlistDictionary m_dictionary;
    std::shared_ptr<vlPreset> m_defaultPreset;
};

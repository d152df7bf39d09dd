#include "imaging/vltFilter.h"

#include "imaging/vlPreset.h"
#include "imaging/vlPresetValue.h"
#include "imaging/vltEditableItem.h"
#include "imaging/vltFilterClasses.h"
#include "imaging/vltHiLoFilter.h"
#include "imaging/vltRGBFilter.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Built once and never freed: filters live as long as the process.
struct Registry {
    vltFilter::FilterMap filters;
    std::vector<std::shared_ptr<vltRGBFilter>> RGBFilters;
    std::vector<std::shared_ptr<vltHiLoFilter>> HiLoFilters;
};

Registry& registry() {
    static Registry* registry = new Registry;
    return *registry;
}

template <typename Filter> void sortByPosition(std::vector<std::shared_ptr<Filter>>& filters) {
    std::stable_sort(filters.begin(), filters.end(),
                     [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
}

void skipDefinition(const std::string& path, const std::string& reason) {
    kit::log("ERROR: skipping filter definition " + path + ": " + reason);
}

} // namespace

void vltFilter::loadFilters() {
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        std::string folder = kit::resourceDirectory() + "/filters";
        auto entries = kit::listDirectory(folder);
        if (!entries) {
            kit::log("ERROR: no filter definitions: " + entries.error().describe());
            return;
        }
        Registry& filters = registry();
        for (const std::string& entry : entries.value()) {
            auto filter = filterWithFile(folder + "/" + entry);
            if (!filter)
                continue;
            if (filter->HiLo()) {
                if (auto hiLo = std::dynamic_pointer_cast<vltHiLoFilter>(filter))
                    filters.HiLoFilters.push_back(hiLo);
            } else if (filter->RGB()) {
                if (auto rgb = std::dynamic_pointer_cast<vltRGBFilter>(filter))
                    filters.RGBFilters.push_back(rgb);
            }
        }
        sortByPosition(filters.HiLoFilters);
        sortByPosition(filters.RGBFilters);
    });
}

const vltFilter::FilterMap& vltFilter::filters() {
    loadFilters();
    return registry().filters;
}

std::shared_ptr<vltFilter> vltFilter::filterNamed(const std::string& name) {
    const FilterMap& all = filters();
    auto found = all.find(name);
    return found == all.end() ? nullptr : found->second;
}

const std::vector<std::shared_ptr<vltRGBFilter>>& vltFilter::RGBFilters() {
    loadFilters();
    return registry().RGBFilters;
}

const std::vector<std::shared_ptr<vltHiLoFilter>>& vltFilter::HiLoFilters() {
    loadFilters();
    return registry().HiLoFilters;
}

std::shared_ptr<vltFilter> vltFilter::filterWithFile(const std::string& path) {
    auto parsed = kit::readPropertyListFile(path);
    if (!parsed) {
        skipDefinition(path, parsed.error().describe());
        return nullptr;
    }
    const kit::PlistDictionary* definition = parsed.value().asDictionary();
    if (!definition) {
        skipDefinition(path, "not a dictionary");
        return nullptr;
    }
    const kit::PlistValue* name = parsed.value().find("name");
    if (!name || !name->asString() || name->asString()->empty()) {
        skipDefinition(path, "no \"name\"");
        return nullptr;
    }
    registerImagingClasses();
    std::shared_ptr<vltFilter> filter;
    if (const kit::PlistValue* className = parsed.value().find("class"); className && className->asString()) {
        filter = kit::makeObject<vltFilter>(*className->asString());
        if (!filter)
            kit::log("ERROR: filter definition " + path + " names no filter class '" +
                     *className->asString() + "'; it will not run");
    }
    if (!filter)
        filter = std::make_shared<vltFilter>();
    filter->setDictionary(*definition);
    registry().filters[filter->name()] = filter;
    return filter;
}

std::string vltFilter::name() const {
    auto name = m_dictionary.find("name");
    return name != m_dictionary.end() && name->second.asString() ? *name->second.asString() : std::string();
}

float vltFilter::position() const {
    auto position = m_dictionary.find("position");
    std::optional<double> number = position != m_dictionary.end() ? position->second.asReal() : std::nullopt;
    // A position that is not a finite number would leave the lists without an order.
    return number && std::isfinite(float(*number)) ? float(*number) : 0;
}

std::shared_ptr<vlPreset> vltFilter::defaultPreset() {
    if (m_defaultPreset)
        return m_defaultPreset;
    m_defaultPreset = vlPreset::preset();
    m_defaultPreset->setFilter(std::static_pointer_cast<vltFilter>(shared_from_this()));
    m_defaultPreset->setPrototype(true);
    auto values = m_dictionary.find("values");
    if (values == m_dictionary.end() || !values->second.asArray())
        return m_defaultPreset;
    for (const kit::PlistValue& value : *values->second.asArray()) {
        if (const kit::PlistDictionary* definition = value.asDictionary())
            m_defaultPreset->addValue(vlPresetValue::presetValueWithDictionary(*definition));
        else
            kit::log("ERROR: filter " + name() + " has a value definition that is not a dictionary");
    }
    return m_defaultPreset;
}

std::shared_ptr<vlPreset> vltFilter::preset() {
    return defaultPreset()->copy();
}

bool vltFilter::isDefaultForItem(vltEditableItem& item) {
    auto preset = item.presetForFilter(name());
    return !preset || preset->isDefault();
}

int vltFilter::compare(const vltFilter& other) const {
    return position() < other.position() ? -1 : position() > other.position() ? 1 : 0;
}

#include "imaging/vltFilterSettings.h"

#include "imaging/vlPreset.h"
#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vlPresetNumberValue.h"
#include "imaging/vltCurvesChannel.h"
#include "imaging/vltEditableItem.h"
#include "imaging/vltFilter.h"

vltFilterSettings vltFilterSettings::ofItem(vltEditableItem& item) {
    vltFilterSettings settings;
    for (const auto& [name, filter] : vltFilter::filters()) {
        auto preset = item.presetForFilter(name);
        if (!preset)
            continue;
        settings.setDefault(name, preset->isDefault());
        for (const auto& value : preset->values()) {
            if (auto number = std::dynamic_pointer_cast<vlPresetNumberValue>(value))
                settings.setValue(name, number->key(), number->value());
            else if (auto curve = std::dynamic_pointer_cast<vlPresetCurvesValue>(value))
                settings.setCurve(name, curve->key(), curve->currentChannel()->copy());
        }
    }
    return settings;
}

bool vltFilterSettings::isDefault(const std::string& filterName) const {
    auto found = m_filters.find(filterName);
    return found == m_filters.end() || found->second.isDefault;
}

float vltFilterSettings::valueForKey(const std::string& filterName, const std::string& key) const {
    auto found = m_filters.find(filterName);
    if (found == m_filters.end())
        return 0;
    auto number = found->second.numbers.find(key);
    return number == found->second.numbers.end() ? 0 : number->second;
}

std::shared_ptr<const vltCurvesChannel> vltFilterSettings::curveForKey(const std::string& filterName,
                                                                       const std::string& key) const {
    auto found = m_filters.find(filterName);
    if (found == m_filters.end())
        return nullptr;
    auto curve = found->second.curves.find(key);
    return curve == found->second.curves.end() ? nullptr : curve->second;
}

void vltFilterSettings::setDefault(const std::string& filterName, bool isDefault) {
    m_filters[filterName].isDefault = isDefault;
}

void vltFilterSettings::setValue(const std::string& filterName, const std::string& key, float value) {
    m_filters[filterName].numbers[key] = value;
}

void vltFilterSettings::setCurve(const std::string& filterName, const std::string& key,
                                 std::shared_ptr<const vltCurvesChannel> curve) {
    m_filters[filterName].curves[key] = std::move(curve);
}

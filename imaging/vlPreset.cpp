#include "imaging/vlPreset.h"

#include "imaging/vlPresetNumberValue.h"
#include "imaging/vltEditableItem.h"
#include "imaging/vltFilter.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"

#include <algorithm>

std::shared_ptr<vlPreset> vlPreset::preset() {
    return std::make_shared<vlPreset>();
}

std::shared_ptr<vlPreset> vlPreset::copy() const {
    auto copy = preset();
    copy->setFilter(m_filter);
    for (const auto& [key, value] : m_values)
        copy->addValue(value->copy());
    return copy;
}

void vlPreset::addValue(std::shared_ptr<vlPresetValue> value) {
    value->setPreset(std::static_pointer_cast<vlPreset>(shared_from_this()));
    m_values[value->key()] = std::move(value);
}

std::vector<std::shared_ptr<vlPresetValue>> vlPreset::values() const {
    std::vector<std::shared_ptr<vlPresetValue>> values;
    for (const auto& [key, value] : m_values)
        values.push_back(value);
    std::stable_sort(values.begin(), values.end(),
                     [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
    return values;
}

std::vector<std::string> vlPreset::valueNames() const {
    std::vector<std::string> names;
    for (const auto& [key, value] : m_values)
        names.push_back(key);
    return names;
}

std::shared_ptr<vlPresetValue> vlPreset::presetValueForKey(const std::string& key) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? nullptr : found->second;
}

float vlPreset::valueForKey(const std::string& key) const {
    auto number = std::dynamic_pointer_cast<vlPresetNumberValue>(presetValueForKey(key));
    return number ? number->value() : 0;
}

void vlPreset::setValueForKey(float value, const std::string& key) {
    auto number = std::dynamic_pointer_cast<vlPresetNumberValue>(presetValueForKey(key));
    if (!number) {
        kit::log("ERROR: preset of " + filterName() + " has no number '" + key + "'");
        return;
    }
    number->setValue(value);
    didChange();
}

void vlPreset::didChange() {
    m_knowsIfDefault = false;
    updateItem();
    post("presetChanged");
}

bool vlPreset::isDefault() {
    if (m_knowsIfDefault)
        return m_isDefault;
    bool wasDefault = m_isDefault;
    m_knowsIfDefault = true;
    m_isDefault = true;
    if (!m_canRedo) {
        auto ordered = values();
        m_isDefault =
            std::all_of(ordered.begin(), ordered.end(), [](const auto& value) { return value->isDefault(); });
    }
    if (m_isDefault != wasDefault)
        post("presetChangedDefaultStatus");
    return m_isDefault;
}

void vlPreset::setIsDefault(bool isDefault) {
    if (isDefault)
        setToDefault();
}

void vlPreset::setCanRedo(bool canRedo) {
    m_canRedo = canRedo;
    for (const auto& [key, value] : m_values)
        value->setCanRedo(canRedo);
    reevaluateDefaultStatus();
    didChange();
    updateItem();
}

void vlPreset::setToDefault() {
    m_canRedo = false;
    for (const auto& [key, value] : m_values)
        value->setToDefault();
    reevaluateDefaultStatus();
    didChange();
    updateItem();
}

kit::PlistDictionary vlPreset::propertyList() const {
    kit::PlistDictionary storedValues;
    for (const auto& [key, value] : m_values)
        storedValues[key] = value->propertyList();
    kit::PlistDictionary list{{"values", std::move(storedValues)}};
    if (className() != "vlPreset")
        list["Class"] = className();
    if (m_canRedo)
        list["Can Redo"] = true;
    return list;
}

void vlPreset::setPropertyList(const kit::PlistDictionary& list) {
    auto storedValues = list.find("values");
    if (storedValues == list.end() || !storedValues->second.asDictionary()) {
        kit::log("ERROR: stored preset of " + filterName() +
                 " has no \"values\" dictionary; keeping its values");
    } else {
        const kit::PlistDictionary& stored = *storedValues->second.asDictionary();
        for (const auto& [key, value] : m_values) {
            auto entry = stored.find(key);
            if (entry == stored.end())
                value->setPropertyList(nullptr);
            else if (entry->second.asDictionary())
                value->setPropertyList(entry->second.asDictionary());
            else
                kit::log("ERROR: stored value " + value->signature() + " is not a dictionary; keeping it");
        }
    }
    m_knowsIfDefault = false;
    auto canRedo = list.find("Can Redo");
    if (canRedo == list.end())
        return;
    if (auto flag = canRedo->second.asBool()) {
        m_canRedo = *flag;
        if (*flag)
            m_isDefault = true;
    } else {
        kit::log("ERROR: stored \"Can Redo\" of the preset of " + filterName() +
                 " is not a boolean; ignoring it");
    }
}

void vlPreset::reevaluateDefaultStatus() {
    m_knowsIfDefault = false;
    isDefault();
}

void vlPreset::updateItem() {
    if (auto owner = item())
        owner->update();
}

void vlPreset::post(const std::string& notificationName) {
    auto self = std::static_pointer_cast<vlPreset>(shared_from_this());
    kit::NotificationCenter::defaultCenter().post(notificationName, self,
                                                  {{"preset", self}, {"filter", m_filter}, {"item", item()}});
}

std::string vlPreset::filterName() const {
    return m_filter ? m_filter->name() : std::string();
}

#include "imaging/vlPresetNumberValue.h"

#include "imaging/vlPreset.h"
#include "kit/foundation/Log.h"

std::shared_ptr<vlPresetValue> vlPresetNumberValue::copy() const {
    auto copy = std::make_shared<vlPresetNumberValue>();
    copy->setDictionary(dictionary());
    copy->m_value = m_value;
    return copy;
}

void vlPresetNumberValue::setDictionary(kit::PlistDictionary dictionary) {
    vlPresetValue::setDictionary(std::move(dictionary));
    m_value = definitionNumber("start");
}

float vlPresetNumberValue::value() const {
    return canRedo() ? start() : m_value.value_or(0);
}

void vlPresetNumberValue::setValue(float value) {
    if (canRedo()) {
        if (auto owner = preset())
            owner->setToDefault();
        else
            setToDefault();
    }
    m_value = value;
}

float vlPresetNumberValue::start() const {
    return definitionNumber("start").value_or(0);
}

float vlPresetNumberValue::min() const {
    return definitionNumber("min").value_or(0);
}

float vlPresetNumberValue::max() const {
    return definitionNumber("max").value_or(0);
}

bool vlPresetNumberValue::isDefault() const {
    return value() == start();
}

void vlPresetNumberValue::setToDefault() {
    vlPresetValue::setToDefault();
    m_value = definitionNumber("start");
}

kit::PlistDictionary vlPresetNumberValue::propertyList() const {
    kit::PlistDictionary list = vlPresetValue::propertyList();
    if (m_value)
        list["value"] = double(*m_value);
    return list;
}

void vlPresetNumberValue::setPropertyList(const kit::PlistDictionary* list) {
    const kit::PlistValue* stored = entry(list, "value");
    if (!stored)
        m_value.reset();
    else if (auto number = finiteFloat(stored))
        m_value = number;
    else
        kit::log("ERROR: stored value of " + signature() + " is not a finite number; keeping it");
    vlPresetValue::setPropertyList(list);
}

std::optional<float> vlPresetNumberValue::definitionNumber(const std::string& key) const {
    return finiteFloat(entry(&dictionary(), key));
}

#include "imaging/vlPresetValue.h"

#include "imaging/vlPreset.h"
#include "imaging/vlPresetNumberValue.h"
#include "imaging/vltFilter.h"
#include "imaging/vltFilterClasses.h"
#include "kit/foundation/Log.h"

#include <cmath>
#include <cstdio>

std::shared_ptr<vlPresetValue>
vlPresetValue::presetValueWithDictionary(const kit::PlistDictionary& dictionary) {
    registerImagingClasses();
    std::shared_ptr<vlPresetValue> value;
    if (const kit::PlistValue* customClass = entry(&dictionary, "customClass");
        customClass && customClass->asString())
        value = kit::makeObject<vlPresetValue>(*customClass->asString());
    if (!value)
        value = std::make_shared<vlPresetNumberValue>();
    value->setDictionary(dictionary);
    return value;
}

std::string vlPresetValue::key() const {
    const kit::PlistValue* key = entry(&m_dictionary, "key");
    return key && key->asString() ? *key->asString() : std::string();
}

std::string vlPresetValue::name() const {
    const kit::PlistValue* name = entry(&m_dictionary, "name");
    return name && name->asString() ? *name->asString() : std::string();
}

float vlPresetValue::position() const {
    return finiteFloat(entry(&m_dictionary, "position")).value_or(0);
}

std::string vlPresetValue::signature() const {
    auto owner = preset();
    std::string filterName = owner && owner->filter() ? owner->filter()->name() : std::string();
    return filterName + "." + key();
}

int vlPresetValue::compare(const vlPresetValue& other) const {
    return position() < other.position() ? -1 : position() > other.position() ? 1 : 0;
}

std::string vlPresetValue::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + key() + " " + address + ">";
}

void vlPresetValue::update() {
    if (auto owner = preset())
        owner->didChange();
}

kit::PlistDictionary vlPresetValue::propertyList() const {
    kit::PlistDictionary list{{"key", key()}, {"Class", className()}};
    if (m_canRedo)
        list["Can Redo"] = true;
    return list;
}

void vlPresetValue::setPropertyList(const kit::PlistDictionary* list) {
    const kit::PlistValue* canRedo = entry(list, "Can Redo");
    if (!canRedo)
        return;
    if (auto flag = canRedo->asBool())
        setCanRedo(*flag);
    else
        kit::log("ERROR: stored \"Can Redo\" of " + signature() + " is not a boolean; ignoring it");
}

const kit::PlistValue* vlPresetValue::entry(const kit::PlistDictionary* dictionary, const std::string& key) {
    if (!dictionary)
        return nullptr;
    auto found = dictionary->find(key);
    return found == dictionary->end() ? nullptr : &found->second;
}

std::optional<float> vlPresetValue::finiteFloat(const kit::PlistValue* value) {
    std::optional<double> number = value ? value->asReal() : std::nullopt;
    if (!number || !std::isfinite(float(*number)))
        return std::nullopt;
    return float(*number);
}

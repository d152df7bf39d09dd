#pragma once

#include "kit/foundation/Object.h"
#include "kit/foundation/PropertyList.h"

#include <memory>
#include <optional>
#include <string>

class vlPreset;

/// One adjustable value of a preset, described by one dictionary of its filter's definition ("key",
/// "name", "position" and what the value's class reads).
class vlPresetValue : public kit::Object {
public:
    /// A new value of the class named by the dictionary's "customClass" (vlPresetNumberValue when it
    /// names no value class), holding that dictionary.
    static std::shared_ptr<vlPresetValue> presetValueWithDictionary(const kit::PlistDictionary& dictionary);

    /// A new value of the same class with the same dictionary and a copy of the value, in no preset.
    virtual std::shared_ptr<vlPresetValue> copy() const = 0;

    std::string className() const override { return "vlPresetValue"; }
    const kit::PlistDictionary& dictionary() const { return m_dictionary; }
    virtual void setDictionary(kit::PlistDictionary dictionary) { m_dictionary = std::move(dictionary); }

    /// The dictionary's "key", "name" and "position".
    std::string key() const;
    std::string name() const;
    float position() const;
    /// The filter's name, a dot and the key: "Focus.focus".
    std::string signature() const;
    /// -1, 0 or 1 by position.
    int compare(const vlPresetValue& other) const;
    /// "<class: key address>".
    std::string description() const;

    std::shared_ptr<vlPreset> preset() const { return m_preset.lock(); }
    void setPreset(std::weak_ptr<vlPreset> preset) { m_preset = std::move(preset); }

    /// The value changed: tells the preset.
    virtual void update();

    virtual bool isDefault() const { return false; }
    /// Forgets the reset state; subclasses also return to their default.
    virtual void setToDefault() { m_canRedo = false; }
    /// Whether the preset is reset: the value then reads as its default while the user's is held.
    bool canRedo() const { return m_canRedo; }
    virtual void setCanRedo(bool canRedo) { m_canRedo = canRedo; }

    /// The stored form: "key", "Class" and, when reset, "Can Redo".
    virtual kit::PlistDictionary propertyList() const;
    /// Reads a stored form; nullptr when the stored preset has no entry for this value. The base reads
    /// "Can Redo".
    virtual void setPropertyList(const kit::PlistDictionary* list);

protected:
    /// The entry under key, or nullptr when there is no dictionary or no such entry.
    static const kit::PlistValue* entry(const kit::PlistDictionary* dictionary, const std::string& key);
    /// The number as a float when it is one and finite as a float.
    static std::optional<float> finiteFloat(const kit::PlistValue* value);

private:
    kit::PlistDictionary m_dictionary;
    std::weak_ptr<vlPreset> m_preset;
    bool m_canRedo = false;
};

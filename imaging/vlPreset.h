#pragma once

#include "kit/foundation/Object.h"
#include "kit/foundation/PropertyList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class vlPresetValue;
class vltEditableItem;
class vltFilter;

/// The settings of one filter for one photo: one value per entry of the filter's definition. A preset
/// knows whether it is at its defaults (its filter is then skipped) and keeps a one-step reset and
/// restore of all its values. Presets live on the main thread; renders read a copy of their values.
///
/// Posts "presetChanged" on every change and "presetChangedDefaultStatus" when the default status
/// flips, both with the preset as object and user info {"preset", "filter", "item"} (shared pointers to
/// vlPreset, vltFilter and vltEditableItem; the item is null for a prototype).
class vlPreset : public kit::Object {
public:
    /// A new empty preset.
    static std::shared_ptr<vlPreset> preset();

    std::string className() const override { return "vlPreset"; }
    /// A new preset with a copy of every value and the same filter; item, reset state and prototype
    /// flag are not copied.
    std::shared_ptr<vlPreset> copy() const;

    /// Enters the value under its key and makes this preset its owner.
    void addValue(std::shared_ptr<vlPresetValue> value);
    /// The values in ascending position.
    std::vector<std::shared_ptr<vlPresetValue>> values() const;
    std::vector<std::string> valueNames() const;
    std::shared_ptr<vlPresetValue> presetValueForKey(const std::string& key) const;
    /// The number under key as renders see it; 0 when there is no number value under key.
    float valueForKey(const std::string& key) const;
    /// Sets the number under key, then announces the change (didChange).
    void setValueForKey(float value, const std::string& key);
    /// A value changed: the default status is evaluated anew, the item is told to update, and
    /// "presetChanged" is posted.
    void didChange();

    /// Whether every value is at its default (always while reset). Posts "presetChangedDefaultStatus"
    /// when the answer differs from the previous one; a new preset's previous answer is false.
    bool isDefault();
    /// true returns every value to its default; false does nothing.
    void setIsDefault(bool isDefault);
    /// Whether the preset is reset: every value shows its default while the user's are held.
    bool canRedo() const { return m_canRedo; }
    /// Resets (true) or restores the held values (false), announcing the change.
    void setCanRedo(bool canRedo);
    /// Returns every value to its default for good, announcing the change.
    void setToDefault();

    /// The stored form: "values" (key to the value's stored form), "Can Redo" when reset, and "Class"
    /// for a subclass.
    kit::PlistDictionary propertyList() const;
    /// Reads a stored form into the values this preset has. Stored keys it does not define are
    /// ignored; entries of the wrong type are logged and leave their value as it was; a number with no
    /// stored entry is left without one and reads as 0.
    void setPropertyList(const kit::PlistDictionary& list);

    /// Whether this is a filter's prototype, from which the items' presets are copied.
    bool prototype() const { return m_prototype; }
    void setPrototype(bool prototype) { m_prototype = prototype; }
    std::shared_ptr<vltEditableItem> item() const { return m_item.lock(); }
    void setItem(std::weak_ptr<vltEditableItem> item) { m_item = std::move(item); }
    const std::shared_ptr<vltFilter>& filter() const { return m_filter; }
    void setFilter(std::shared_ptr<vltFilter> filter) { m_filter = std::move(filter); }

private:
    void reevaluateDefaultStatus();
    void updateItem();
    void post(const std::string& notificationName);
    std::string filterName() const;

    std::map<std::string, std::shared_ptr<vlPresetValue>> m_values;
    std::shared_ptr<vltFilter> m_filter;
    std::weak_ptr<vltEditableItem> m_item;
    bool m_isDefault = false;
    bool m_knowsIfDefault = false;
    bool m_canRedo = false;
    bool m_prototype = false;
};

#pragma once

#include "imaging/vlPresetValue.h"

#include <optional>

/// A number the user sets with a slider. Its definition gives "start" (the default), "min" and "max"
/// (the slider's range, which nothing enforces on stored numbers) and the slider's end images.
class vlPresetNumberValue : public vlPresetValue {
public:
    std::string className() const override { return "vlPresetNumberValue"; }
    std::shared_ptr<vlPresetValue> copy() const override;
    /// Also makes the dictionary's "start" the value.
    void setDictionary(kit::PlistDictionary dictionary) override;

    /// The number renders and sliders see: start while the preset is reset, else the stored number
    /// (0 when none is stored).
    float value() const;
    /// The user's number, held also while the preset is reset; nothing when none is stored.
    std::optional<float> storedValue() const { return m_value; }
    /// Stores a number. While the preset is reset, the whole preset first returns to its defaults for
    /// good, discarding the held values.
    void setValue(float value);

    /// The definition's "start", "min" and "max"; 0 when missing.
    float start() const;
    float min() const;
    float max() const;
    /// Whether the value shows the slider in the inspector: numbers always do.
    bool editInInspector() const { return true; }

    /// Whether the value equals start exactly.
    bool isDefault() const override;
    void setToDefault() override;
    /// Adds "value": the stored number, also while the preset is reset.
    kit::PlistDictionary propertyList() const override;
    /// Reads "value" (a missing one leaves no number; one that is not a finite number is logged and
    /// the value kept), then "Can Redo".
    void setPropertyList(const kit::PlistDictionary* list) override;

private:
    std::optional<float> definitionNumber(const std::string& key) const;

    std::optional<float> m_value = 0.0f;
};

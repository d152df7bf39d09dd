#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/interface/Label.h"
#include "ui/vltSlider.h"

#include <memory>
#include <string>

class vlPresetNumberValue;
class vltInspectorView;

/// The row of one number in an inspector: its name over a slider across the number's range, with the
/// number's end pictures. Every inspector is shared by all items, so the row always edits the current
/// item's number (vlItemController) of its filter and key, and shows it whenever that item or its
/// preset changes.
class vltNumberRow : public kit::Object {
public:
    static constexpr double height = 45;

    /// Makes the view one row taller and puts the row for value in the new space.
    static std::shared_ptr<vltNumberRow> addToInspectorView(const vlPresetNumberValue& value,
                                                            vltInspectorView& view);

    vltNumberRow(std::string filterName, std::string key);

    std::string className() const override { return "vltNumberRow"; }
    const kit::SelectorTable& selectors() const override;

    const std::shared_ptr<vltSlider>& slider() const { return m_slider; }
    const std::shared_ptr<kit::Label>& label() const { return m_label; }

    /// The slider's action: the current item's number takes the slider's value, and its preset
    /// announces the change.
    void updateSlider();
    /// The current item changed: the slider slides to its number.
    void itemChanged();

private:
    void build(const vlPresetNumberValue& value, double top);
    void observe();
    /// The current item's number of this row, or none without a current item.
    std::shared_ptr<vlPresetNumberValue> currentValue() const;
    /// Moves the slider to the current item's number; without an item the slider is off.
    void showValue(bool animated);

    std::string m_filterName;
    std::string m_key;
    std::shared_ptr<kit::Label> m_label;
    std::shared_ptr<vltSlider> m_slider;
    kit::ScopedObserver m_itemObserver;
    kit::ScopedObserver m_presetObserver;
};

/*
 * Builds one labelled slider row in an inspector view and keeps it tied to a number of the current
 * item. addToInspectorView creates the row, places a label and a slider in the space the view
 * grows by, adds both as subviews and only then starts observing. Moving the slider writes into
 * the current item's preset through updateSlider. itemChanged and presetChanged notifications move
 * the slider back to the stored number through showValue. The number is looked up again each time
 * by filter name and key; the value the row was built from is not kept.
 */
#include "ui/vltNumberRow.h"

#include "imaging/vlPreset.h"
#include "imaging/vlPresetNumberValue.h"
#include "imaging/vltFilter.h"
#include "ui/vlInterfaceImages.h"
#include "ui/vlItemController.h"
#include "ui/vltInspectorView.h"

namespace {

constexpr double sliderLeft = 12;
constexpr double sliderWidth = 215;
constexpr double sliderHeight = 23;
/// The name sits in the space above its slider.
constexpr double labelHeight = 14;
constexpr double labelGap = 3;

// Gives the string stored under key in the value's dictionary, or an empty string when the key is
// absent or its entry holds no string.
std::string dictionaryString(const vlPresetNumberValue& value, const std::string& key) {
    auto entry = value.dictionary().find(key);
    return entry != value.dictionary().end() && entry->second.asString() ? *entry->second.asString()
                                                                         : std::string();
}

kit::PicturePtr endPicture(const vlPresetNumberValue& value, const std::string& key) {
    std::string name = dictionaryString(value, key);
    // An empty name gives no picture, so that end of the slider stays bare.
    return name.empty() ? nullptr : vlImageNamed(name);
}

} // namespace

std::shared_ptr<vltNumberRow> vltNumberRow::addToInspectorView(const vlPresetNumberValue& value,
                                                               vltInspectorView& view) {
    auto preset = value.preset();
    // A value with no preset, or a preset with no filter, gives an empty filter name, and
    // currentValue then looks the preset up by that empty name.
    auto row = std::make_shared<vltNumberRow>(preset && preset->filter() ? preset->filter()->name() : "",
                                              value.key());
    double top = view.growBy(height) - height;
    // build needs the row to be owned by a shared pointer already, because it registers
    // weak_from_this as the slider's target. observe comes last because showValue uses the slider.
    row->build(value, top);
    view.addSubview(row->m_label);
    view.addSubview(row->m_slider);
    row->observe();
    return row;
}

vltNumberRow::vltNumberRow(std::string filterName, std::string key)
    : m_filterName(std::move(filterName)), m_key(std::move(key)) {}

const kit::SelectorTable& vltNumberRow::selectors() const {
    static const auto table =
        kit::SelectorTable::of<vltNumberRow>({{"updateSlider:", &vltNumberRow::updateSlider}});
    return table;
}

void vltNumberRow::build(const vlPresetNumberValue& value, double top) {
    m_label = std::make_shared<kit::Label>(
        kit::Rect(sliderLeft + 2, top - labelHeight - labelGap, sliderWidth - 4, labelHeight));
    m_label->setText(value.name());
    m_label->setFont(kit::Font::boldSystem(11));
    m_label->setTextColor({1, 1, 1, 0.6});
    m_label->setUserInteractionEnabled(false);

    m_slider = std::make_shared<vltSlider>(kit::Rect(sliderLeft, top, sliderWidth, sliderHeight));
    m_slider->setMinimumValueImage(endPicture(value, "minImage"));
    m_slider->setMaximumValueImage(endPicture(value, "maxImage"));
    m_slider->setMinimum(value.min());
    m_slider->setMaximum(value.max());
    m_slider->setValue(value.start());
    m_slider->addTarget(weak_from_this(), "updateSlider:", kit::ControlEvent::valueChanged);
}

void vltNumberRow::observe() {
    m_itemObserver = kit::ScopedObserver("itemChanged", [this](const kit::Notification&) { itemChanged(); });
    // Resets and restores change the numbers without the slider: it follows them.
    m_presetObserver = kit::ScopedObserver("presetChanged", [this](const kit::Notification& note) {
        // Only a presetChanged note whose filter entry is present, non-null and named like this
        // row's filter moves the slider.
        auto filter = note.userInfoValue<std::shared_ptr<vltFilter>>("filter");
        if (filter && *filter && (*filter)->name() == m_filterName)
            showValue(true);
    });
    // The first sync is not animated, so a new row jumps straight to the current item's number.
    showValue(false);
}

void vltNumberRow::updateSlider() {
    auto value = currentValue();
    float chosen = float(m_slider->value());
    // Nothing is written without a current item's number, or when that number already equals the
    // slider's value as a float.
    if (!value || chosen == value->value())
        return;
    if (auto preset = value->preset())
        preset->setValueForKey(chosen, m_key);
}

void vltNumberRow::itemChanged() {
    showValue(true);
}

std::shared_ptr<vlPresetNumberValue> vltNumberRow::currentValue() const {
    auto item = vlItemController::controller().item();
    auto preset = item ? item->presetForFilter(m_filterName) : nullptr;
    // The cast gives null when there is no value under the key or it is not a number value, and
    // that disables the slider.
    return preset ? std::dynamic_pointer_cast<vlPresetNumberValue>(preset->presetValueForKey(m_key))
                  : nullptr;
}

void vltNumberRow::showValue(bool animated) {
    auto value = currentValue();
    m_slider->setEnabled(value != nullptr);
    if (value && float(m_slider->value()) != value->value())
        m_slider->setValue(value->value(), animated);
}

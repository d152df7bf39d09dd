#pragma once

#include <map>
#include <memory>
#include <string>

class vltCurvesChannel;
class vltEditableItem;

/// The preset values one render pass uses, copied from an item's presets on the main thread when the
/// pass is queued. The worker reads only this copy, never the presets the main thread keeps changing,
/// so every pass sees one consistent set of values.
class vltFilterSettings {
public:
    /// The current values of every filter's preset of the item (the start values while a preset is
    /// reset, the identity curve likewise).
    static vltFilterSettings ofItem(vltEditableItem& item);

    /// Whether the filter's preset was at its defaults; true for a filter not recorded.
    bool isDefault(const std::string& filterName) const;
    /// The number under key in the filter's preset; 0 when missing.
    float valueForKey(const std::string& filterName, const std::string& key) const;
    /// The curve under key in the filter's preset; nullptr when missing.
    std::shared_ptr<const vltCurvesChannel> curveForKey(const std::string& filterName,
                                                        const std::string& key) const;

    /// Records values directly; tests and renders that need no item use this.
    void setDefault(const std::string& filterName, bool isDefault);
    void setValue(const std::string& filterName, const std::string& key, float value);
    void setCurve(const std::string& filterName, const std::string& key,
                  std::shared_ptr<const vltCurvesChannel> curve);

private:
    struct FilterValues {
        bool isDefault = true;
        std::map<std::string, float> numbers;
        std::map<std::string, std::shared_ptr<const vltCurvesChannel>> curves;
    };
    std::map<std::string, FilterValues> m_filters;
};

#pragma once

#include "imaging/vlPresetValue.h"

#include <cstddef>
#include <memory>

class vltCurvesChannel;

/// A tone curve the user bends in the curves editor. The curve tells this value of every change of
/// its points, and the value tells its preset, except while a stored curve is being read.
class vlPresetCurvesValue : public vlPresetValue {
public:
    /// Stored curves with more points than this are refused.
    static constexpr std::size_t maximumPointCount = 256;

    /// A new value holding the identity curve, which reports its changes to the value.
    static std::shared_ptr<vlPresetCurvesValue> curvesValue();
    /// A value whose curve reports to nobody yet; use curvesValue().
    vlPresetCurvesValue();

    std::string className() const override { return "vlPresetCurvesValue"; }
    /// Holds a copy of the curve, so the two values share no points.
    std::shared_ptr<vlPresetValue> copy() const override;

    /// The user's curve, kept also while the preset is reset.
    const std::shared_ptr<vltCurvesChannel>& channel() const { return m_channel; }
    /// Holds the curve and ties it to this value; the previous curve is let go.
    void setChannel(std::shared_ptr<vltCurvesChannel> channel);
    /// The curve renders use: a new identity curve while the preset is reset, else the own curve.
    std::shared_ptr<vltCurvesChannel> currentChannel() const;
    static std::shared_ptr<vltCurvesChannel> identityChannel();
    /// Set while a stored curve is being read.
    bool isLoading() const { return m_isLoading; }

    /// Whether the current curve is the identity.
    bool isDefault() const override;
    /// Forgets the reset state and holds a new identity curve.
    void setToDefault() override;
    /// The curve changed: tells the preset, unless a stored curve is being read.
    void update() override;
    /// Adds "In Values" and "Out Values": the points of the user's curve in ascending input order.
    kit::PlistDictionary propertyList() const override;
    /// Replaces the points by the stored ones, then reads "Can Redo". Stored points that do not pair
    /// up, are fewer than 2, more than maximumPointCount or not finite numbers are logged and the curve
    /// is kept.
    void setPropertyList(const kit::PlistDictionary* list) override;

private:
    bool loadPoints(const kit::PlistDictionary* list);

    std::shared_ptr<vltCurvesChannel> m_channel;
    bool m_isLoading = false;
};

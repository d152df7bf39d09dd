#include "imaging/vlPresetCurvesValue.h"

#include "imaging/vltCurvesChannel.h"
#include "imaging/vltCurvesPoint.h"
#include "kit/foundation/Log.h"

#include <vector>

namespace {

const kit::PlistArray emptyArray;

} // namespace

vlPresetCurvesValue::vlPresetCurvesValue() : m_channel(identityChannel()) {}

std::shared_ptr<vlPresetCurvesValue> vlPresetCurvesValue::curvesValue() {
    auto value = std::make_shared<vlPresetCurvesValue>();
    value->m_channel->setPresetValue(value);
    return value;
}

std::shared_ptr<vlPresetValue> vlPresetCurvesValue::copy() const {
    auto copy = curvesValue();
    copy->setDictionary(dictionary());
    copy->setChannel(m_channel->copy());
    return copy;
}

void vlPresetCurvesValue::setChannel(std::shared_ptr<vltCurvesChannel> channel) {
    if (m_channel)
        m_channel->setPresetValue({});
    m_channel = std::move(channel);
    m_channel->setPresetValue(std::static_pointer_cast<vlPresetCurvesValue>(shared_from_this()));
}

std::shared_ptr<vltCurvesChannel> vlPresetCurvesValue::currentChannel() const {
    return canRedo() ? identityChannel() : m_channel;
}

std::shared_ptr<vltCurvesChannel> vlPresetCurvesValue::identityChannel() {
    return std::make_shared<vltCurvesChannel>();
}

bool vlPresetCurvesValue::isDefault() const {
    return currentChannel()->isIdentity();
}

void vlPresetCurvesValue::setToDefault() {
    vlPresetValue::setToDefault();
    setChannel(identityChannel());
}

void vlPresetCurvesValue::update() {
    if (!m_isLoading)
        vlPresetValue::update();
}

kit::PlistDictionary vlPresetCurvesValue::propertyList() const {
    kit::PlistDictionary list = vlPresetValue::propertyList();
    kit::PlistArray ins, outs;
    for (const auto& point : m_channel->points()) {
        ins.emplace_back(double(point->in()));
        outs.emplace_back(double(point->out()));
    }
    list["In Values"] = std::move(ins);
    list["Out Values"] = std::move(outs);
    return list;
}

void vlPresetCurvesValue::setPropertyList(const kit::PlistDictionary* list) {
    m_isLoading = true;
    if (loadPoints(list))
        vlPresetValue::setPropertyList(list);
    m_isLoading = false;
}

bool vlPresetCurvesValue::loadPoints(const kit::PlistDictionary* list) {
    const kit::PlistValue* storedIns = entry(list, "In Values");
    const kit::PlistValue* storedOuts = entry(list, "Out Values");
    const kit::PlistArray& ins = storedIns && storedIns->asArray() ? *storedIns->asArray() : emptyArray;
    const kit::PlistArray& outs = storedOuts && storedOuts->asArray() ? *storedOuts->asArray() : emptyArray;
    if (ins.size() != outs.size()) {
        kit::log("ERROR: loading curve; ins count doesn't match outs count!");
        return false;
    }
    if (ins.size() < 2) {
        kit::log("ERROR: loading curve; count (" + std::to_string(ins.size()) + ") is less than 2!");
        return false;
    }
    if (ins.size() > maximumPointCount) {
        kit::log("ERROR: loading curve; count (" + std::to_string(ins.size()) + ") is more than " +
                 std::to_string(maximumPointCount) + "!");
        return false;
    }
    std::vector<std::shared_ptr<vltCurvesPoint>> points;
    for (std::size_t i = 0; i < ins.size(); ++i) {
        auto in = finiteFloat(&ins[i]);
        auto out = finiteFloat(&outs[i]);
        if (!in || !out) {
            kit::log("ERROR: loading curve; point " + std::to_string(i) +
                     " is not a pair of finite numbers!");
            return false;
        }
        points.push_back(std::make_shared<vltCurvesPoint>(*in, *out));
    }
    m_channel->removeAllPoints();
    for (auto& point : points)
        m_channel->addPoint(std::move(point));
    return true;
}

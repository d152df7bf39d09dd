#pragma once

#include "imaging/vlPreset.h"
#include "imaging/vltEditableItem.h"
#include "imaging/vltFilter.h"
#include "kit/foundation/NotificationCenter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

/// A photo that keeps presets the way the library's item does (a copy of the filter's prototype per
/// filter, on first request) and counts the updates its presets send.
class FakeEditableItem : public vltEditableItem, public std::enable_shared_from_this<FakeEditableItem> {
public:
    std::shared_ptr<vlPreset> presetForFilter(const std::string& filterName) override {
        if (auto found = m_presets.find(filterName); found != m_presets.end())
            return found->second;
        auto filter = vltFilter::filterNamed(filterName);
        if (!filter)
            return nullptr;
        auto preset = filter->preset();
        preset->setItem(weak_from_this());
        m_presets[filterName] = preset;
        return preset;
    }
    void update() override { ++m_updates; }
    kit::ImagePtr croppedImage() override { return nullptr; }
    kit::ImagePtr imageCroppedToSize(kit::Size) override { return nullptr; }

    int updates() const { return m_updates; }

private:
    std::map<std::string, std::shared_ptr<vlPreset>> m_presets;
    int m_updates = 0;
};

/// Collects the notifications of one name while it lives.
class NotificationRecorder {
public:
    explicit NotificationRecorder(const std::string& name)
        : m_observer(name,
                     [this](const kit::Notification& notification) { m_received.push_back(notification); }) {}

    const std::vector<kit::Notification>& received() const { return m_received; }
    std::size_t count() const { return m_received.size(); }

private:
    std::vector<kit::Notification> m_received;
    kit::ScopedObserver m_observer;
};

} // namespace testing_support

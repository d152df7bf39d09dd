#pragma once

#include "kit/foundation/Object.h"
#include "kit/interface/View.h"

#include <memory>

/// A view that knows the object handling its actions (usually its screen's controller).
class vlView : public kit::View {
public:
    using kit::View::View;

    /// Not retained: none once the controller is gone.
    std::shared_ptr<kit::Object> controller() const { return m_controller.lock(); }
    void setController(const std::shared_ptr<kit::Object>& controller) { m_controller = controller; }

private:
    std::weak_ptr<kit::Object> m_controller;
};

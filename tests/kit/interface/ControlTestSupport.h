#pragma once

#include "kit/foundation/Object.h"
#include "kit/graphics/Picture.h"
#include "kit/interface/Control.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <algorithm>
#include <cairo.h>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace control_testing {

/// The pixel box around everything in a region that is not transparent; empty when there is none.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
    double midX() const { return (minX + maxX + 1) / 2.0; }
};

inline Ink inkIn(const layer_testing::Target& target, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (target.at(x, y).alpha == 0)
                continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

/// A picture of opaque vertical stripes, each a colour and a width in points, at scale 2.
struct Stripe {
    kit::Color color;
    double width;
};

inline kit::PicturePtr stripes(const std::vector<Stripe>& parts, double height) {
    double width = 0;
    for (const Stripe& part : parts)
        width += part.width;
    auto picture = kit::Picture::draw(kit::Size{width, height}, 2, [&](cairo_t* cairo) {
        double x = 0;
        for (const Stripe& part : parts) {
            cairo_set_source_rgba(cairo, part.color.red, part.color.green, part.color.blue, part.color.alpha);
            cairo_rectangle(cairo, x, 0, part.width, height);
            cairo_fill(cairo);
            x += part.width;
        }
    });
    EXPECT_TRUE(picture);
    return picture.value();
}

/// A target for every event of a control, each through its own selector, that logs the selectors in the
/// order they arrive. It must be owned by a shared pointer before it listens.
class ActionRecorder : public kit::Object {
public:
    /// The selectors sent, oldest first.
    std::vector<std::string> received;
    /// Called after each selector is logged, to look at the control as its target sees it then.
    std::function<void(const std::string& selector)> onAction;

    void listenTo(kit::Control& control) {
        using kit::ControlEvent;
        const std::pair<ControlEvent, const char*> selectorsByEvent[] = {
            {ControlEvent::touchDown, "touchDown"},
            {ControlEvent::touchDragInside, "touchDragInside"},
            {ControlEvent::touchDragOutside, "touchDragOutside"},
            {ControlEvent::touchUpInside, "touchUpInside"},
            {ControlEvent::touchUpOutside, "touchUpOutside"},
            {ControlEvent::valueChanged, "valueChanged:"},
        };
        for (const auto& [event, selector] : selectorsByEvent)
            control.addTarget(weak_from_this(), selector, event);
    }

    long count(const std::string& selector) const { return std::ranges::count(received, selector); }
    /// The log without the drag events, which a finger that moves sends many of.
    std::vector<std::string> withoutDrags() const {
        std::vector<std::string> kept;
        std::ranges::copy_if(received, std::back_inserter(kept),
                             [](const std::string& selector) { return !selector.starts_with("touchDrag"); });
        return kept;
    }

    const kit::SelectorTable& selectors() const override {
        static const auto table = kit::SelectorTable::of<ActionRecorder>({
            {"touchDown", &ActionRecorder::touchDown},
            {"touchDragInside", &ActionRecorder::touchDragInside},
            {"touchDragOutside", &ActionRecorder::touchDragOutside},
            {"touchUpInside", &ActionRecorder::touchUpInside},
            {"touchUpOutside", &ActionRecorder::touchUpOutside},
            {"valueChanged:", &ActionRecorder::valueChanged},
        });
        return table;
    }

private:
    void record(const std::string& selector) {
        received.push_back(selector);
        if (onAction)
            onAction(selector);
    }
    void touchDown() { record("touchDown"); }
    void touchDragInside() { record("touchDragInside"); }
    void touchDragOutside() { record("touchDragOutside"); }
    void touchUpInside() { record("touchUpInside"); }
    void touchUpOutside() { record("touchUpOutside"); }
    void valueChanged(const std::shared_ptr<kit::Object>&) { record("valueChanged:"); }
};

} // namespace control_testing

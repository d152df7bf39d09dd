#pragma once

#include "kit/foundation/Object.h"
#include "kit/interface/Responder.h"

#include <memory>

/// A touch-driven controller that is not a screen: the photo view hands it the touches on the photo
/// (while the crop panel is shown), and the edit screen tells it when its panel comes and goes.
/// Subclasses handle one touch at a time.
class vlCanvasController : public kit::Responder, public kit::Object {
public:
    /// Each hands every touch of the set, in order, to the one-touch form with the same event.
    void touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) override;

    virtual void rozovBegan(const std::shared_ptr<kit::Touch>&, const kit::TouchEvent&) {}
    virtual void rozovMoved(const std::shared_ptr<kit::Touch>&, const kit::TouchEvent&) {}
    virtual void rozovEnded(const std::shared_ptr<kit::Touch>&, const kit::TouchEvent&) {}
    virtual void rozovCancelled(const std::shared_ptr<kit::Touch>&, const kit::TouchEvent&) {}

    virtual void draw() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
};

#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kit {

class Touch;
class TouchEvent;

/// The touches one call is about; each is delivered to the view it began on.
using TouchSet = std::vector<std::shared_ptr<Touch>>;

/// Something that takes part in delivering touches and keys. What a responder does not handle goes to
/// its next responder, so an event climbs from the view that got it through its superviews to the
/// window until someone overrides the handler.
class Responder {
public:
    virtual ~Responder() = default;

    /// Where unhandled events go next; none ends the chain.
    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesMoved(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesEnded(const TouchSet& touches, const TouchEvent& event);
    /// The touches ended without their gesture: undo what they began.
    virtual void touchesCancelled(const TouchSet& touches, const TouchEvent& event);

    /// Whether the responder takes key input when asked to; false unless overridden.
    virtual bool canBecomeFirstResponder() const { return false; }
    /// Told once the responder has become the window's key input receiver.
    virtual void didBecomeFirstResponder() {}
    /// Told once the responder has stopped being it, also when another responder took its place.
    virtual void didResignFirstResponder() {}
    /// Typed text, delivered to the first responder.
    virtual void insertText(const std::string& text);
    /// The backspace key, delivered to the first responder.
    virtual void deleteBackward();
    /// Any other key ("return", "escape", "tab", "left", ...), delivered to the first responder.
    virtual void keyDown(const std::string& name);
};

} // namespace kit

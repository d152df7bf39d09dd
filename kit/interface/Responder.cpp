#include "kit/interface/Responder.h"

namespace kit {

void Responder::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    if (Responder* next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    if (Responder* next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    if (Responder* next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    if (Responder* next = nextResponder())
        next->touchesCancelled(touches, event);
}

void Responder::insertText(const std::string& text) {
    if (Responder* next = nextResponder())
        next->insertText(text);
}

void Responder::deleteBackward() {
    if (Responder* next = nextResponder())
        next->deleteBackward();
}

void Responder::keyDown(const std::string& name) {
    if (Responder* next = nextResponder())
        next->keyDown(name);
}

} // namespace kit

/*
 * Splits each set of touches that the responder receives into one call per touch on the one-touch
 * hooks, which do nothing unless a subclass overrides them.
 */
#include "ui/vlCanvasController.h"

void vlCanvasController::touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    for (const auto& touch : touches)
        rozovBegan(touch, event);
}

void vlCanvasController::touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    for (const auto& touch : touches)
        rozovMoved(touch, event);
}

void vlCanvasController::touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    for (const auto& touch : touches)
        rozovEnded(touch, event);
}

void vlCanvasController::touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    for (const auto& touch : touches)
        rozovCancelled(touch, event);
}

#include "kit/display/InputEvent.h"

#include <utility>

namespace kit {

namespace {

InputEvent fingerEvent(InputEventType type, int finger, Point location) {
    InputEvent event;
    event.type = type;
    event.finger = finger;
    event.location = location;
    return event;
}

const char* typeName(InputEventType type) {
    switch (type) {
    case InputEventType::fingerDown:
        return "fingerDown";
    case InputEventType::fingerMove:
        return "fingerMove";
    case InputEventType::fingerUp:
        return "fingerUp";
    case InputEventType::fingerCancel:
        return "fingerCancel";
    case InputEventType::scroll:
        return "scroll";
    case InputEventType::keyDown:
        return "keyDown";
    case InputEventType::textInput:
        return "textInput";
    case InputEventType::filesDropped:
        return "filesDropped";
    case InputEventType::quit:
        return "quit";
    }
    return "unknown";
}

} // namespace

InputEvent InputEvent::fingerDown(int finger, Point location) {
    return fingerEvent(InputEventType::fingerDown, finger, location);
}

InputEvent InputEvent::fingerMove(int finger, Point location) {
    return fingerEvent(InputEventType::fingerMove, finger, location);
}

InputEvent InputEvent::fingerUp(int finger, Point location) {
    return fingerEvent(InputEventType::fingerUp, finger, location);
}

InputEvent InputEvent::fingerCancel(int finger, Point location) {
    return fingerEvent(InputEventType::fingerCancel, finger, location);
}

InputEvent InputEvent::scroll(Point location, double dx, double dy) {
    InputEvent event;
    event.type = InputEventType::scroll;
    event.location = location;
    event.dx = dx;
    event.dy = dy;
    return event;
}

InputEvent InputEvent::keyDown(std::string key) {
    InputEvent event;
    event.type = InputEventType::keyDown;
    event.key = std::move(key);
    return event;
}

InputEvent InputEvent::textInput(std::string text) {
    InputEvent event;
    event.type = InputEventType::textInput;
    event.text = std::move(text);
    return event;
}

InputEvent InputEvent::filesDropped(std::vector<std::string> paths) {
    InputEvent event;
    event.type = InputEventType::filesDropped;
    event.paths = std::move(paths);
    return event;
}

InputEvent InputEvent::quit() {
    return InputEvent{};
}

bool InputEvent::isFingerEvent() const {
    return type == InputEventType::fingerDown || type == InputEventType::fingerMove ||
           type == InputEventType::fingerUp || type == InputEventType::fingerCancel;
}

std::string InputEvent::describe() const {
    std::string line = typeName(type);
    if (isFingerEvent())
        return line + " " + std::to_string(finger) + " " + stringFromPoint(location);
    switch (type) {
    case InputEventType::scroll:
        return line + " " + stringFromPoint(location) + " by " + stringFromPoint({dx, dy});
    case InputEventType::keyDown:
        return line + " " + key;
    case InputEventType::textInput:
        return line + " \"" + text + "\"";
    case InputEventType::filesDropped:
        for (const std::string& path : paths)
            line += " " + path;
        return line;
    default:
        return line;
    }
}

} // namespace kit

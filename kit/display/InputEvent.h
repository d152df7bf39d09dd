#pragma once

#include "kit/graphics/Geometry.h"

#include <string>
#include <vector>

namespace kit {

enum class InputEventType {
    fingerDown,
    fingerMove,
    fingerUp,
    fingerCancel,
    scroll,
    keyDown,
    textInput,
    filesDropped,
    quit,
};

/// One thing the user did to the window, whichever display it came from. Locations are in the window's
/// interface space: points, origin at the top-left, 480 x 320 in landscape and 320 x 480 in portrait.
struct InputEvent {
    InputEventType type = InputEventType::quit;
    /// Finger events: which finger. The mouse is finger 0; touch-screen fingers are numbered from 1, the
    /// lowest free number first.
    int finger = 0;
    /// Finger events: where the finger is. Scroll: where the pointer is.
    Point location;
    /// Scroll: how far the content moves, in points, the way a finger dragging it would move it; positive
    /// dy moves it down and shows what is above.
    double dx = 0;
    double dy = 0;
    /// Key down: "return", "backspace", "escape", "tab", "delete", "left", "right", "up", "down",
    /// "space", "a" to "z" or "0" to "9". Typing arrives as textInput besides.
    std::string key;
    /// Text input: UTF-8 text typed, possibly composed by an input method.
    std::string text;
    /// Files dropped: their paths, in the order they were dropped.
    std::vector<std::string> paths;

    static InputEvent fingerDown(int finger, Point location);
    static InputEvent fingerMove(int finger, Point location);
    static InputEvent fingerUp(int finger, Point location);
    /// The system took the finger away (the window lost focus): what it began must be undone.
    static InputEvent fingerCancel(int finger, Point location);
    static InputEvent scroll(Point location, double dx, double dy);
    static InputEvent keyDown(std::string key);
    static InputEvent textInput(std::string text);
    static InputEvent filesDropped(std::vector<std::string> paths);
    /// The user closed the window or asked the program to quit.
    static InputEvent quit();

    bool isFingerEvent() const;

    /// One line for logs and test messages, such as "fingerDown 0 {12, 30}".
    std::string describe() const;

    bool operator==(const InputEvent&) const = default;
};

} // namespace kit

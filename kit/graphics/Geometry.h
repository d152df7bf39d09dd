#pragma once

#include <string>

namespace kit {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point origin, Size size) : origin(origin), size(size) {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    /// A rectangle with no area (zero or negative width or height) is empty.
    bool isEmpty() const { return !(size.width > 0) || !(size.height > 0); }
    bool contains(Point point) const;
    Rect intersection(const Rect& other) const;
    /// Smaller by dx on the left and right and dy at the top and bottom (larger for negative insets).
    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    /// The smallest rectangle with whole-number edges that holds this one.
    Rect integral() const;

    bool operator==(const Rect&) const = default;
};

/// "{{x, y}, {width, height}}" with every number in its shortest decimal form that reads back exactly.
std::string stringFromRect(const Rect& rect);
/// Reads the form above; anything that does not parse reads as the zero rectangle.
Rect rectFromString(const std::string& text);

/// "{x, y}" and "{width, height}" in the same way.
std::string stringFromPoint(Point point);
std::string stringFromSize(Size size);

/// The shortest decimal form of a number that reads back to the same double ("0.1", "240", "-50.5").
std::string shortestDecimal(double value);
/// The same for a single-precision number: 0.8f gives "0.8", not the digits of its double.
std::string shortestDecimal(float value);

} // namespace kit

#include "kit/graphics/Geometry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kit {

namespace {

/// The same rectangle with a non-negative width and height.
Rect standardized(const Rect& rect) {
    Rect result = rect;
    if (result.size.width < 0) {
        result.origin.x += result.size.width;
        result.size.width = -result.size.width;
    }
    if (result.size.height < 0) {
        result.origin.y += result.size.height;
        result.size.height = -result.size.height;
    }
    return result;
}

std::string pair(double first, double second) {
    return "{" + shortestDecimal(first) + ", " + shortestDecimal(second) + "}";
}

} // namespace

bool Rect::contains(Point point) const {
    Rect rect = standardized(*this);
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

Rect Rect::integral() const {
    double left = std::floor(minX()), top = std::floor(minY());
    return {left, top, std::ceil(maxX()) - left, std::ceil(maxY()) - top};
}

Rect Rect::intersection(const Rect& other) const {
    Rect a = standardized(*this), b = standardized(other);
    double left = std::max(a.minX(), b.minX()), right = std::min(a.maxX(), b.maxX());
    double top = std::max(a.minY(), b.minY()), bottom = std::min(a.maxY(), b.maxY());
    if (!(left <= right) || !(top <= bottom))
        return Rect{};
    return Rect(left, top, right - left, bottom - top);
}

std::string shortestDecimal(double value) {
    std::array<char, 32> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string shortestDecimal(float value) {
    std::array<char, 32> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string stringFromPoint(Point point) {
    return pair(point.x, point.y);
}

std::string stringFromSize(Size size) {
    return pair(size.width, size.height);
}

std::string stringFromRect(const Rect& rect) {
    return "{" + stringFromPoint(rect.origin) + ", " + stringFromSize(rect.size) + "}";
}

Rect rectFromString(const std::string& text) {
    // Leniently, the numbers are taken in order wherever they stand; missing ones are zero.
    std::array<double, 4> numbers{};
    std::size_t count = 0;
    const char* position = text.data();
    const char* end = text.data() + text.size();
    while (position < end && count < numbers.size()) {
        double number = 0;
        auto result = std::from_chars(position, end, number);
        if (result.ec == std::errc::result_out_of_range)
            return Rect{};
        if (result.ec != std::errc()) {
            ++position;
            continue;
        }
        if (!std::isfinite(number))
            return Rect{};
        numbers[count++] = number;
        position = result.ptr;
    }
    return Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

} // namespace kit

#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit {

/// One line of a script: tap X Y | doubletap X Y | hold X Y SECONDS | drag X1 Y1 X2 Y2 SECONDS |
/// holddrag X1 Y1 X2 Y2 HOLD SECONDS (still for HOLD seconds first, as when picking something up) |
/// type TEXT | key NAME | pick PATH | send ACTION | wait SECONDS | shot FILE.png | quit. Coordinates are
/// screen points (480 x 320 in landscape), possibly fractional; seconds are finite and not negative. TEXT,
/// PATH and FILE are the rest of the line, trimmed, and may hold spaces.
struct ScriptCommand {
    enum class Kind { tap, doubleTap, hold, drag, holdDrag, type, key, pick, send, wait, shot, quit };

    Kind kind = Kind::quit;
    /// Where the finger goes down (and, for a drag, where it starts).
    Point from;
    /// Where a drag ends.
    Point to;
    double seconds = 0;
    /// The text typed, the key's name, the action sent, or the path picked or shot.
    std::string text;
    /// Counted from 1, for error messages.
    int line = 0;
    /// How long a holddrag's finger stays still before it moves.
    double hold = 0;

    bool operator==(const ScriptCommand&) const = default;
};

/// Parses a whole script, skipping blank lines and lines that start with '#'; the first bad line gives
/// an error naming its line number and the problem.
Result<std::vector<ScriptCommand>> parseScript(std::string_view text);

} // namespace kit

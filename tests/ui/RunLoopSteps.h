#pragma once

#include "kit/foundation/RunLoop.h"

namespace ui_testing {

/// Runs the tasks posted and the timers due, without letting time pass.
inline void runDueWork() {
    while (kit::RunLoop::main().runOnce(0)) {
    }
}

/// Lets seconds pass on the virtual clock, firing every timer at its own deadline on the way, also
/// those that the timers schedule.
inline void advance(double seconds) {
    bool reached = false;
    kit::RunLoop::main().scheduleTimer(seconds, false, [&reached] { reached = true; });
    kit::RunLoop::main().runUntil([&reached] { return reached; }, seconds + 1);
    runDueWork();
}

} // namespace ui_testing

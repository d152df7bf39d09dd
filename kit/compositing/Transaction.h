#pragma once

#include "kit/compositing/TimingFunction.h"

namespace kit {

/// Settings for the layer changes made together: how long their implicit animations and the animations
/// added without a duration take, at what pace, and whether changes animate at all. Main thread only.
///
/// Changes made outside begin() and commit() belong to an implicit transaction, opened by the first
/// setting made and closed when the main run loop gets to the end of what it is doing, so a setting made
/// there holds for the rest of the current event, timer or task. Transactions nest; each starts with the
/// settings of the one around it, and commit() brings those back.
class Transaction {
public:
    static constexpr double defaultAnimationDuration = 0.25;

    static void begin();
    /// Ends the innermost begin(); without one it only logs the mistake.
    static void commit();

    static double animationDuration();
    static void setAnimationDuration(double seconds);

    /// Ease-in-ease-out unless set.
    static TimingFunction animationTimingFunction();
    static void setAnimationTimingFunction(const TimingFunction& function);

    /// While true, property changes take effect at once instead of animating.
    static bool disableActions();
    static void setDisableActions(bool disable);
};

} // namespace kit

#pragma once

#include "kit/display/InputEvent.h"
#include "kit/display/ScriptCommand.h"
#include "kit/foundation/Result.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {

class RunLoop;
class WindowHost;

/// Runs script commands against a WindowHost the way a user would act, on the loop's clock: on a
/// VirtualClock time jumps from timer to timer without sleeping, on the system clock it passes in real
/// time while the display's own events are still handled. Finger commands use finger 0, the mouse, at
/// screen points of the window's current orientation.
class ScriptDriver {
public:
    /// How long a tap's finger stays down, and the pause between the taps of a double tap.
    static constexpr double tapDuration = 0.05;
    static constexpr double doubleTapPause = 0.1;
    /// Finger moves per second of a drag.
    static constexpr double dragStepsPerSecond = 60;

    ScriptDriver(WindowHost& host, RunLoop& loop);

    /// "pick PATH" is the application's: it picks the file in the photo picker it shows.
    void setPickHandler(std::function<Result<void>(const std::string& path)> handler);
    /// "send ACTION" is the application's too: it sends an action (such as "loadBeachAlbum:") that the
    /// interface offers no control for.
    void setActionHandler(std::function<Result<void>(const std::string& action)> handler);

    /// Runs every command in order, letting the loop's ready work run and presenting after each; stops
    /// at the first that fails (a shot that cannot be written, a pick refused, no pick handler) with an
    /// error naming the line. Answers whether "quit" was reached, or the window was closed.
    Result<bool> run(const std::vector<ScriptCommand>& commands);

private:
    Result<void> perform(const ScriptCommand& command);
    Result<void> tap(Point point);
    Result<void> hold(Point point, double seconds);
    Result<void> drag(Point from, Point to, double seconds, double hold);
    Result<void> shot(const std::string& path);
    /// Hands text to the application's handler for the command; what names the command in errors.
    static Result<void> handOver(const std::function<Result<void>(const std::string&)>& handler,
                                 const std::string& what, const std::string& text);
    /// Runs the loop until seconds have passed on the current clock, firing timers in order.
    Result<void> pass(double seconds);
    /// Runs the work that is ready without letting time pass, then presents.
    Result<void> settle();
    void inject(const InputEvent& event);

    WindowHost& m_host;
    RunLoop& m_loop;
    std::function<Result<void>(const std::string&)> m_pickHandler;
    std::function<Result<void>(const std::string&)> m_actionHandler;
};

} // namespace kit

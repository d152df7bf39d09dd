#include "kit/display/ScriptDriver.h"

#include "kit/display/WindowHost.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kit {

namespace {

// A task that keeps posting itself must not hold a script up for ever.
constexpr int maximumSettlePasses = 1000;
// Keeps an absurdly long drag countable; its moves are then further apart than a 60th of a second.
constexpr double maximumDragSteps = 1e6;

Error scriptError(std::string message) {
    return makeError("script", std::move(message));
}

} // namespace

ScriptDriver::ScriptDriver(WindowHost& host, RunLoop& loop) : m_host(host), m_loop(loop) {}

void ScriptDriver::setPickHandler(std::function<Result<void>(const std::string& path)> handler) {
    m_pickHandler = std::move(handler);
}

void ScriptDriver::setActionHandler(std::function<Result<void>(const std::string& action)> handler) {
    m_actionHandler = std::move(handler);
}

Result<bool> ScriptDriver::run(const std::vector<ScriptCommand>& commands) {
    // Views are laid out as they are first composed, and fingers need them in place.
    if (Result<void> settled = settle(); !settled)
        return settled.error();
    for (const ScriptCommand& command : commands) {
        if (command.kind == ScriptCommand::Kind::quit)
            return true;
        Result<void> done = perform(command);
        if (done)
            done = settle();
        if (!done) {
            const Error& error = done.error();
            return scriptError("line " + std::to_string(command.line) + ": " +
                               (error.domain == "script" ? error.message : error.describe()));
        }
        if (m_host.quitReceived())
            return true;
    }
    return false;
}

Result<void> ScriptDriver::perform(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
    case Kind::tap:
        return tap(command.from);
    case Kind::doubleTap: {
        Result<void> first = tap(command.from);
        if (!first)
            return first;
        if (Result<void> paused = pass(doubleTapPause); !paused)
            return paused;
        return tap(command.from);
    }
    case Kind::hold:
        return hold(command.from, command.seconds);
    case Kind::drag:
    case Kind::holdDrag:
        return drag(command.from, command.to, command.seconds, command.hold);
    case Kind::type:
        inject(InputEvent::textInput(command.text));
        return {};
    case Kind::key:
        inject(InputEvent::keyDown(command.text));
        return {};
    case Kind::pick:
        return handOver(m_pickHandler, "pick", command.text);
    case Kind::send:
        return handOver(m_actionHandler, "send", command.text);
    case Kind::wait:
        return pass(command.seconds);
    case Kind::shot:
        return shot(command.text);
    case Kind::quit:
        break;
    }
    return {};
}

Result<void> ScriptDriver::tap(Point point) {
    return hold(point, tapDuration);
}

Result<void> ScriptDriver::hold(Point point, double seconds) {
    inject(InputEvent::fingerDown(0, point));
    Result<void> passed = pass(seconds);
    // The finger comes up even when presenting failed, so the window is not left with it down.
    inject(InputEvent::fingerUp(0, point));
    return passed;
}

Result<void> ScriptDriver::drag(Point from, Point to, double seconds, double hold) {
    int steps = int(std::clamp(std::ceil(seconds * dragStepsPerSecond), 2.0, maximumDragSteps));
    inject(InputEvent::fingerDown(0, from));
    Result<void> passed = pass(hold);
    // Each move is timed from the start, so rounding does not pile up over a long drag.
    double start = currentClock().now();
    for (int step = 1; step <= steps && passed; ++step) {
        passed = pass(start + seconds * step / steps - currentClock().now());
        double fraction = double(step) / steps;
        Point location =
            step == steps ? to
                          : Point{from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction};
        inject(InputEvent::fingerMove(0, location));
    }
    inject(InputEvent::fingerUp(0, to));
    return passed;
}

Result<void> ScriptDriver::shot(const std::string& path) {
    if (Result<void> settled = settle(); !settled)
        return settled;
    if (Result<void> presented = m_host.presentIfNeeded(true); !presented)
        return presented;
    Result<void> written = m_host.display().screenshot(path);
    if (!written)
        return scriptError("cannot write the shot \"" + path + "\": " + written.error().describe());
    return {};
}

Result<void> ScriptDriver::handOver(const std::function<Result<void>(const std::string&)>& handler,
                                    const std::string& what, const std::string& text) {
    if (!handler)
        return scriptError("nothing to " + what + " \"" + text + "\" with");
    Result<void> done = handler(text);
    if (!done)
        return scriptError("cannot " + what + " \"" + text + "\": " + done.error().describe());
    return {};
}

Result<void> ScriptDriver::pass(double seconds) {
    // A timer of our own at the end makes every wait a wait for a timer, which a VirtualClock jumps
    // straight to instead of sleeping, and which the system clock sleeps for while handling events.
    bool passed = false;
    TimerHandle end = m_loop.scheduleTimer(seconds, false, [&passed] { passed = true; });
    Result<void> presented;
    while (!passed && presented && !m_host.quitReceived()) {
        m_loop.runOnce(std::numeric_limits<double>::infinity());
        presented = m_host.presentIfNeeded();
    }
    end.invalidate();
    return presented;
}

Result<void> ScriptDriver::settle() {
    // A render handed to the worker finishes within any pause a person makes, also on the virtual
    // clock: it is let finish, and what it posts back is run, before the script goes on.
    for (int pass = 0; pass < maximumSettlePasses; ++pass) {
        WorkQueue::shared().submitAndWait([] {});
        if (!m_loop.runOnce(0))
            break;
    }
    return m_host.presentIfNeeded();
}

void ScriptDriver::inject(const InputEvent& event) {
    m_host.handle(event);
}

} // namespace kit

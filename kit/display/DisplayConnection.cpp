#include "kit/display/DisplayConnection.h"

#include "kit/foundation/RunLoop.h"

#include <utility>

namespace kit {

DisplayConnection::DisplayConnection(RunLoop& loop, DisplayBackend& display, Handler handler,
                                     std::function<void()> beforeWait)
    : m_loop(loop), m_display(display), m_handler(std::move(handler)), m_beforeWait(std::move(beforeWait)) {
    m_loop.setEventSource([this](double maxWait) { return waitAndDispatch(maxWait); },
                          [this] { m_display.wake(); });
}

DisplayConnection::~DisplayConnection() {
    m_loop.setEventSource({}, {});
}

bool DisplayConnection::waitAndDispatch(double maxWait) {
    if (m_beforeWait)
        m_beforeWait();
    bool arrived = m_display.waitForEvents(maxWait);
    for (const InputEvent& event : m_display.takeEvents())
        m_handler(event);
    return arrived;
}

} // namespace kit

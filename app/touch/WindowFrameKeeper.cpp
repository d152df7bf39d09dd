/*
 * Keeps the window frame in the preferences without writing on every move. Each frameChanged
 * stores the frame as unwritten and restarts a single one-shot timer on the run loop, so only the
 * frame that rests for restSeconds is written. write rounds the frame to whole numbers and clears
 * it, so a second call writes nothing. The destructor cancels the timer and writes whatever is
 * still pending.
 */
#include "app/touch/WindowFrameKeeper.h"

#include "core/_vltPrefs.h"

#include <cmath>

namespace {

// Long enough for a drag to pass as one change, short enough to be written before most quits.
constexpr double restSeconds = 0.5;

} // namespace

WindowFrameKeeper::~WindowFrameKeeper() {
    m_timer.invalidate();
    write();
}

std::optional<kit::Rect> WindowFrameKeeper::savedFrame() {
    auto saved = _vltPrefs::prefs().windowFrame();
    if (!saved)
        return std::nullopt;
    return kit::Rect(saved->x, saved->y, saved->width, saved->height);
}

void WindowFrameKeeper::frameChanged(const kit::Rect& frame) {
    m_unwritten = frame;
    // Cancelling before rescheduling keeps only one pending timer, so a drag of many frames writes
    // once.
    m_timer.invalidate();
    m_timer = m_loop.scheduleTimer(restSeconds, false, [this] { write(); });
}

void WindowFrameKeeper::write() {
    if (!m_unwritten)
        return;
    // std::lround rounds halves away from zero: 100.5 becomes 101 and -0.5 becomes -1.
    auto whole = [](double value) { return int(std::lround(value)); };
    _vltPrefs::prefs().setWindowFrame({whole(m_unwritten->minX()), whole(m_unwritten->minY()),
                                       whole(m_unwritten->size.width), whole(m_unwritten->size.height)});
    m_unwritten.reset();
}

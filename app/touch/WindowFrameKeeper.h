#pragma once

#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Geometry.h"

#include <optional>

/// Keeps the window's frame in the preferences, so that the next start opens the window where the user
/// left it. A frame that keeps changing, as while the window is dragged, is written once it has rested
/// for a moment; the last one is written when the keeper goes, after the window has closed.
class WindowFrameKeeper {
public:
    explicit WindowFrameKeeper(kit::RunLoop& loop) : m_loop(loop) {}
    ~WindowFrameKeeper();
    WindowFrameKeeper(const WindowFrameKeeper&) = delete;
    WindowFrameKeeper& operator=(const WindowFrameKeeper&) = delete;

    /// The frame written last time, if any.
    static std::optional<kit::Rect> savedFrame();

    void frameChanged(const kit::Rect& frame);

private:
    void write();

    kit::RunLoop& m_loop;
    std::optional<kit::Rect> m_unwritten;
    kit::TimerHandle m_timer;
};

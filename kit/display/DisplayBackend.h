#pragma once

#include "kit/display/Frame.h"
#include "kit/display/InputEvent.h"
#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"

#include <string>
#include <vector>

namespace kit {

/// Where the composed interface is shown and where the user's input comes from: a window on the desktop
/// or nothing at all in headless runs. It shows the interface's points at a scale of pixels per point;
/// every frame has exactly the points times the scale in pixels. Use it from one thread, apart from
/// wake().
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    DisplayBackend(const DisplayBackend&) = delete;
    DisplayBackend& operator=(const DisplayBackend&) = delete;

    /// Shows a window of points (480 x 320 in landscape) at scale pixels per point.
    Result<void> open(Size points, double scale);
    /// Turns the window to a new size in points, such as from landscape 480 x 320 to portrait
    /// 320 x 480; frames presented from now on have the new size.
    Result<void> resize(Size points);
    void close();

    bool isOpen() const { return m_open; }
    Size pointSize() const { return m_points; }
    double scale() const { return m_scale; }
    /// The size every presented frame must have.
    int pixelWidth() const;
    int pixelHeight() const;

    /// Shows the frame and keeps a copy of it for screenshot(). A frame of another size than
    /// pixelWidth() x pixelHeight(), or one that is not a sound image surface, is refused.
    Result<void> present(const Frame& frame);
    /// The copy of the last frame presented; empty before the first.
    const Frame& lastFrame() const { return m_lastFrame; }
    /// Writes the last frame presented as a PNG file.
    Result<void> screenshot(const std::string& path) const;

    /// Waits at most maxWait real seconds (infinity: without limit) for input events or wake(), and
    /// answers whether either came. The events stay queued for takeEvents().
    virtual bool waitForEvents(double maxWait) = 0;
    /// Takes the events that have arrived, oldest first, without waiting.
    virtual std::vector<InputEvent> takeEvents() = 0;
    /// Ends the wait in progress, or else the next one, early. Any thread, but none may call it while the
    /// display closes.
    virtual void wake() = 0;

    /// Asks for textInput events (and the input method) while a text field is being edited.
    void startTextInput();
    void stopTextInput();
    bool isTextInputActive() const { return m_textInputActive; }

protected:
    DisplayBackend() = default;

    /// The backend's halves of open(), resize() and close(), called with valid sizes; resizing is told
    /// the points shown until now.
    virtual Result<void> openWindow() = 0;
    virtual Result<void> resizeWindow(Size previousPoints) = 0;
    virtual void closeWindow() = 0;
    /// Shows a frame that validated at the window's pixel size.
    virtual Result<void> showFrame(const Frame& frame) = 0;
    virtual void textInputChanged(bool active) {}

private:
    Result<void> checkSize(Size points, double scale) const;

    bool m_open = false;
    Size m_points;
    double m_scale = 1;
    Frame m_lastFrame;
    bool m_textInputActive = false;
};

} // namespace kit

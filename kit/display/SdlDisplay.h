#pragma once

#include "kit/display/DisplayBackend.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

// SDL's types stay out of this header, so that nothing but SdlDisplay.cpp sees SDL.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_MouseWheelEvent;

namespace kit {

/// The desktop window, through SDL2. It shows each frame stretched over the window's drawable, so a
/// HiDPI screen gets a sharp window of the same size; the user may resize the window, and a window of
/// another shape shows the frame at its largest with black bars. The mouse's left button is finger 0,
/// touch-screen fingers follow, and losing the focus cancels the fingers that are down. SDL's video, once
/// started, stays for the life of the process; closing destroys only the window.
class SdlDisplay final : public DisplayBackend {
public:
    explicit SdlDisplay(std::string title);
    ~SdlDisplay() override;

    bool waitForEvents(double maxWait) override;
    std::vector<InputEvent> takeEvents() override;
    void wake() override;

    /// Draws the last frame into the renderer without presenting it and reads back what the window
    /// would show, at the drawable's size.
    Result<Frame> readWindowPixels();

    /// Opens the window at the frame the user left it at, fitted by WindowPlacement to the shape shown
    /// and to the displays there are now. Call before open().
    void setRememberedFrame(const Rect& frame) { m_rememberedFrame = frame; }
    /// Called with frame() when the user has moved or resized the window, and as it closes; not while
    /// it is maximized or minimized, when the frame is not the user's own.
    void setFrameChangedHandler(std::function<void(const Rect&)> handler);
    /// The window's place and size on the desktop, its decorations' top and left edges included, as
    /// setRememberedFrame() takes it; the zero rectangle while closed.
    Rect frame() const;

protected:
    Result<void> openWindow() override;
    Result<void> resizeWindow(Size previousPoints) override;
    void closeWindow() override;
    Result<void> showFrame(const Frame& frame) override;
    void textInputChanged(bool active) override;

private:
    using TouchKey = std::pair<std::int64_t, std::int64_t>; // SDL's touch device and finger ids
    struct Touch {
        TouchKey key;
        Point location;
    };

    /// Translates every event SDL has queued; answers whether any became an input event or a wake.
    bool drainEvents();
    bool handle(SDL_Event& event);
    bool handleMouse(const SDL_Event& event);
    /// Ends the mouse's finger as a cancelled touch; the button's release is then ignored.
    bool cancelMouse();
    bool handleWheel(const SDL_MouseWheelEvent& wheel);
    bool handleTouch(const SDL_Event& event);
    bool handleWindowEvent(const SDL_Event& event);
    bool handleDrop(SDL_Event& event);
    void queue(InputEvent event);
    void reportFrame();
    /// Where the frame is shown in a window of this size.
    Rect shownRect(int width, int height) const;
    Point pointFromWindow(double x, double y) const;
    int lowestFreeFinger() const;
    std::map<int, Touch>::iterator findTouch(TouchKey key);
    Result<void> uploadFrame(const Frame& frame);
    Result<void> render();
    void destroyTexture();

    std::string m_title;
    std::optional<Rect> m_rememberedFrame;
    std::function<void(const Rect&)> m_frameChangedHandler;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    Frame::Format m_textureFormat = Frame::Format::opaque;
    std::deque<InputEvent> m_events;
    bool m_mouseDown = false;
    Point m_mouseLocation;
    std::map<int, Touch> m_touches; // by finger number
    std::vector<std::string> m_droppedPaths;
    bool m_dropping = false;
    std::atomic<std::uint32_t> m_wakeEventType = 0; // 0 while SDL is not running
    std::atomic<bool> m_wakePending = false;
};

} // namespace kit

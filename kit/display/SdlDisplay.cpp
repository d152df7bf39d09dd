/*
 * Connects an SDL window to kit's input events and frames. SDL events polled by drainEvents go
 * through handle, which turns those that matter into InputEvents queued in m_events; takeEvents
 * hands them over, and waitForEvents blocks until one is queued or a wake arrives. Frames go into
 * a streaming texture drawn letterboxed on black, and mouse and touch positions are mapped back
 * through the same letterbox into screen points. openWindow must come before showFrame, and
 * closeWindow clears every piece of per-window state so the next window starts fresh. Other
 * threads call wake, which posts one event of a registered type.
 */
#include "kit/display/SdlDisplay.h"

#include "kit/display/WindowPlacement.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace kit {

namespace {

// One notch of a mouse wheel scrolls about two lines of a list.
constexpr double kPointsPerWheelNotch = 20;
// Longer waits are treated as waiting without a limit.
constexpr double kLongestTimedWait = 1e6;

// SDL_GetError reports the most recent failure, so this must be called right after the SDL call
// that failed.
Error sdlError(const std::string& what) {
    return makeError("display", what + ": " + SDL_GetError());
}

// SDL keycodes for letters and digits are their own characters, so SDLK_a becomes "a"; any key not
// listed answers nullopt, and handle then treats the event as untranslated.
std::optional<std::string> keyName(SDL_Keycode key) {
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
        return std::string(1, char(key));
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "return";
    case SDLK_BACKSPACE:
        return "backspace";
    case SDLK_ESCAPE:
        return "escape";
    case SDLK_TAB:
        return "tab";
    case SDLK_DELETE:
        return "delete";
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    case SDLK_SPACE:
        return "space";
    default:
        return std::nullopt;
    }
}

/// Starts SDL's video once and keeps it for the life of the process: quitting would unload the graphics
/// driver and leave the memory it keeps for the process unreachable. Answers the wake event's type.
Result<std::uint32_t> startVideo() {
    // Registered event types start above zero, so zero marks video as not yet started.
    static std::uint32_t wakeEventType = 0;
    if (wakeEventType != 0)
        return wakeEventType;
    // Closing the window is a quit event of its own; SDL_QUIT then comes only from signals.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return sdlError("cannot open a window");
    // SDL_RegisterEvents answers all bits set when no types are left; video is then shut again so
    // a later call starts over.
    std::uint32_t registered = SDL_RegisterEvents(1);
    if (registered == std::uint32_t(-1)) {
        Error error = sdlError("cannot register the wake event");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return error;
    }
    wakeEventType = registered;
    return wakeEventType;
}

/// The part of each display that windows may use, without its panels.
std::vector<Rect> usableDisplayBounds() {
    std::vector<Rect> displays;
    // Displays whose usable bounds cannot be read are skipped, so the list may be shorter than the
    // display count, or empty.
    for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(index, &bounds) == 0)
            displays.emplace_back(bounds.x, bounds.y, bounds.w, bounds.h);
    }
    return displays;
}

SDL_Rect pixelRect(const Rect& rect) {
    int x = int(std::lround(rect.minX())), y = int(std::lround(rect.minY()));
    return {x, y, int(std::lround(rect.maxX())) - x, int(std::lround(rect.maxY())) - y};
}

/// Windows smaller than one pixel per point are hard to read and to hit.
void setSmallestSize(SDL_Window* window, Size points) {
    SDL_SetWindowMinimumSize(window, int(std::lround(points.width)), int(std::lround(points.height)));
}

/// Drops what SDL still holds for a window that is gone, freeing the paths of dropped files.
void discardPendingEvents() {
    SDL_Event event;
    // Polls until the queue is empty, so events that arrive for the closed window are dropped with
    // the rest.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT)
            SDL_free(event.drop.file);
    }
}

} // namespace

SdlDisplay::SdlDisplay(std::string title) : m_title(std::move(title)) {}

SdlDisplay::~SdlDisplay() {
    close();
}

// Answers true once at least one event is queued or a wake is taken; without a window it only
// reports what is already queued. maxWait is in seconds on the steady clock.
bool SdlDisplay::waitForEvents(double maxWait) {
    if (!m_window)
        return !m_events.empty();
    using Seconds = std::chrono::duration<double>;
    auto start = std::chrono::steady_clock::now();
    bool arrived = !m_events.empty();
    // Events that translate to nothing, such as a window being exposed, do not end the wait.
    for (;;) {
        arrived = drainEvents() || arrived;
        if (arrived)
            return true;
        double remaining = maxWait - Seconds(std::chrono::steady_clock::now() - start).count();
        // Written as !(remaining > 0) so a NaN maxWait also stops the wait instead of blocking.
        if (!(remaining > 0))
            return false;
        SDL_Event event;
        // Waits is 1e6 seconds or longer block with no timeout; shorter ones round up to whole
        // milliseconds, so 0.0004 s waits 1 ms instead of spinning at 0.
        bool got = remaining >= kLongestTimedWait
                       ? SDL_WaitEvent(&event)
                       : SDL_WaitEventTimeout(&event, int(std::ceil(remaining * 1000)));
        if (!got)
            return drainEvents();
        // Plain assignment is enough because arrived is false whenever the loop reaches this
        // point.
        arrived = handle(event);
    }
}

// Drains SDL first so the caller also gets events still in SDL's queue, then moves the queue out
// and empties it.
std::vector<InputEvent> SdlDisplay::takeEvents() {
    if (m_window)
        drainEvents();
    std::vector<InputEvent> events(std::make_move_iterator(m_events.begin()),
                                   std::make_move_iterator(m_events.end()));
    m_events.clear();
    return events;
}

void SdlDisplay::wake() {
    // Read once, since closeWindow may reset it; zero means no window, and then nothing is posted.
    std::uint32_t type = m_wakeEventType;
    // One wake event in SDL's queue is enough, however many tasks are posted before the loop takes it.
    if (type == 0 || m_wakePending.exchange(true))
        return;
    SDL_Event event{};
    event.type = type;
    // If the push fails the flag is cleared, so a later wake can try again rather than being
    // swallowed.
    if (SDL_PushEvent(&event) <= 0)
        m_wakePending = false;
}

// Draws the last uploaded frame again without presenting, so the back buffer holds it, then reads
// it at the drawable size, which on a HiDPI screen can be larger than the window's size. Cairo is
// flushed before its pixel data is written directly and marked dirty afterwards.
Result<Frame> SdlDisplay::readWindowPixels() {
    if (!m_texture)
        return makeError("display", "no frame has been presented yet");
    if (auto rendered = render(); !rendered)
        return rendered.error();
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0)
        return sdlError("cannot tell the window's drawable size");
    auto made = Frame::create(width, height, Frame::Format::opaque);
    if (!made)
        return made;
    cairo_surface_t* surface = made.value().surface();
    cairo_surface_flush(surface);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB888,
                             cairo_image_surface_get_data(surface),
                             cairo_image_surface_get_stride(surface)) != 0)
        return sdlError("cannot read the window's pixels");
    cairo_surface_mark_dirty(surface);
    return made;
}

void SdlDisplay::setFrameChangedHandler(std::function<void(const Rect&)> handler) {
    m_frameChangedHandler = std::move(handler);
}

// Answers an empty rect when there is no window; if the border sizes cannot be read, the window
// counts as undecorated.
Rect SdlDisplay::frame() const {
    if (!m_window)
        return {};
    int x = 0, y = 0, width = 0, height = 0, top = 0, left = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &width, &height);
    // Window managers place a window by the corner of its decorations, so that is where it reopens.
    if (SDL_GetWindowBordersSize(m_window, &top, &left, nullptr, nullptr) != 0)
        top = left = 0;
    return Rect(x - left, y - top, width, height);
}

// Without a remembered frame the window is pixelWidth by pixelHeight and centred; a remembered
// frame is fitted to the displays now present, and a fitted placement with no origin is centred as
// well.
Result<void> SdlDisplay::openWindow() {
    auto started = startVideo();
    if (!started)
        return started.error();
    WindowPlacement placement{Size{double(pixelWidth()), double(pixelHeight())}, std::nullopt};
    if (m_rememberedFrame)
        placement = WindowPlacement::fitted(*m_rememberedFrame, pointSize(), usableDisplayBounds());
    SDL_Rect place = pixelRect(Rect(placement.origin.value_or(Point{}), placement.size));
    if (!placement.origin)
        place.x = place.y = int(SDL_WINDOWPOS_CENTERED);
    m_window = SDL_CreateWindow(m_title.c_str(), place.x, place.y, place.w, place.h,
                                SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (m_window) {
        setSmallestSize(m_window, pointSize());
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    }
    // A failed SDL_CreateWindow also leaves m_renderer null, so this one branch covers both
    // failures, and closeWindow destroys whatever part was made.
    if (!m_renderer) {
        Error error = sdlError("cannot open a window");
        closeWindow();
        return error;
    }
    // SDL starts with text input on; it stays off until a text field asks for it.
    textInputChanged(isTextInputActive());
    // Set last, so wake posts nothing until the window and renderer both exist.
    m_wakeEventType = started.value();
    return {};
}

// zoom is window units per point at which the old content was shown: a 960x640 window showing
// 480x320 points gives 2, so after turning to 320x480 the window becomes 640x960. A zero-sized
// window falls back to scale().
Result<void> SdlDisplay::resizeWindow(Size previousPoints) {
    // The window turns with what it shows and keeps the size the user gave it; the texture follows the
    // next frame's size.
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    double zoom = WindowPlacement::letterbox(Size{double(width), double(height)}, previousPoints).size.width /
                  previousPoints.width;
    if (!(zoom > 0))
        zoom = scale();
    // The minimum switches to the new orientation's points before the resize.
    setSmallestSize(m_window, pointSize());
    SDL_SetWindowSize(m_window, int(std::lround(pointSize().width * zoom)),
                      int(std::lround(pointSize().height * zoom)));
    return {};
}

void SdlDisplay::closeWindow() {
    // Reported while the window still exists, so the handler gets its last position and size.
    if (m_renderer)
        reportFrame();
    // Cleared before anything is destroyed, so wake from another thread stops posting.
    m_wakeEventType = 0;
    // The texture belongs to the renderer, so it goes first.
    destroyTexture();
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    m_renderer = nullptr;
    m_window = nullptr;
    discardPendingEvents();
    m_mouseDown = false;
    m_touches.clear();
    m_droppedPaths.clear();
    m_dropping = false;
    m_wakePending = false;
}

// A failed upload or render returns before SDL_RenderPresent, so no partial frame is shown.
Result<void> SdlDisplay::showFrame(const Frame& frame) {
    if (auto uploaded = uploadFrame(frame); !uploaded)
        return uploaded;
    if (auto rendered = render(); !rendered)
        return rendered;
    SDL_RenderPresent(m_renderer);
    return {};
}

// SDL's text input switch is global rather than per window, so without a window it is left alone.
void SdlDisplay::textInputChanged(bool active) {
    if (!m_window)
        return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool SdlDisplay::drainEvents() {
    bool translated = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translated = handle(event) || translated;
    return translated;
}

// Answers whether the event counts as an arrival that ends waitForEvents.
bool SdlDisplay::handle(SDL_Event& event) {
    if (event.type == m_wakeEventType) {
        // Clearing the flag lets the next wake push a fresh event.
        m_wakePending = false;
        return true;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        return handleMouse(event);
    case SDL_MOUSEWHEEL:
        return handleWheel(event.wheel);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return handleTouch(event);
    case SDL_KEYDOWN:
        if (auto name = keyName(event.key.keysym.sym)) {
            queue(InputEvent::keyDown(*name));
            return true;
        }
        return false;
    case SDL_TEXTINPUT:
        queue(InputEvent::textInput(event.text.text));
        return true;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
        return handleDrop(event);
    case SDL_WINDOWEVENT:
        return handleWindowEvent(event);
    case SDL_QUIT:
        queue(InputEvent::quit());
        return true;
    default:
        return false;
    }
}

bool SdlDisplay::handleMouse(const SDL_Event& event) {
    // SDL also reports touches as a mouse; they arrive as fingers of their own.
    if (event.type == SDL_MOUSEMOTION) {
        // Motion counts only while the left button is down, so hovering queues nothing.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
            return false;
        Point location = pointFromWindow(event.motion.x, event.motion.y);
        // A drag that leaves the screen is given up, so that nothing is dropped where it cannot be seen.
        if (!Rect(Point(), pointSize()).contains(location))
            return cancelMouse();
        m_mouseLocation = location;
        queue(InputEvent::fingerMove(0, m_mouseLocation));
        return true;
    }
    const SDL_MouseButtonEvent& button = event.button;
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // The m_mouseDown == down check drops repeats, such as the button release after a drag already
    // cancelled by leaving the screen or window.
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT || m_mouseDown == down)
        return false;
    m_mouseDown = down;
    m_mouseLocation = pointFromWindow(button.x, button.y);
    queue(down ? InputEvent::fingerDown(0, m_mouseLocation) : InputEvent::fingerUp(0, m_mouseLocation));
    return true;
}

// Always answers true so callers can return it as "translated".
bool SdlDisplay::cancelMouse() {
    queue(InputEvent::fingerCancel(0, m_mouseLocation));
    m_mouseDown = false;
    return true;
}

bool SdlDisplay::handleWheel(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID)
        return false;
    // One notch is 20 points: a preciseY of 1 scrolls 20 in y, and a flipped wheel reverses both
    // axes.
    double direction = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // Turning the wheel away from the user shows what is above, as dragging the content down would.
    queue(InputEvent::scroll(pointFromWindow(wheel.mouseX, wheel.mouseY),
                             -wheel.preciseX * direction * kPointsPerWheelNotch,
                             wheel.preciseY * direction * kPointsPerWheelNotch));
    return true;
}

// Touch fingers are numbered from 1, since finger 0 is the mouse; a second down for a finger
// already held, or a move or lift for one not held, is ignored.
bool SdlDisplay::handleTouch(const SDL_Event& event) {
    const SDL_TouchFingerEvent& touch = event.tfinger;
    if (touch.touchId == SDL_MOUSE_TOUCHID)
        return false;
    TouchKey key{touch.touchId, touch.fingerId};
    // SDL gives fingers as fractions of the window.
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    // Fractions times the window size give window units, which pointFromWindow then maps to
    // points.
    Point location = pointFromWindow(touch.x * width, touch.y * height);
    auto found = findTouch(key);
    if (event.type == SDL_FINGERDOWN) {
        if (found != m_touches.end())
            return false;
        int finger = lowestFreeFinger();
        m_touches.emplace(finger, Touch{key, location});
        queue(InputEvent::fingerDown(finger, location));
        return true;
    }
    if (found == m_touches.end())
        return false;
    int finger = found->first;
    if (event.type == SDL_FINGERMOTION) {
        found->second.location = location;
        queue(InputEvent::fingerMove(finger, location));
    } else {
        m_touches.erase(found);
        queue(InputEvent::fingerUp(finger, location));
    }
    return true;
}

bool SdlDisplay::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        // Redraws the last texture without a new frame; answering false keeps an exposure from
        // ending a wait.
        if (m_texture && render())
            SDL_RenderPresent(m_renderer);
        return false;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        reportFrame();
        return false;
    case SDL_WINDOWEVENT_CLOSE:
        queue(InputEvent::quit());
        return true;
    case SDL_WINDOWEVENT_LEAVE:
        // Short-circuits, so leaving with no button down queues nothing.
        return m_mouseDown && cancelMouse();
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        // Every finger held, the mouse and each touch, is cancelled when focus goes, so none stays
        // down while the window cannot see its release.
        bool cancelled = m_mouseDown || !m_touches.empty();
        if (m_mouseDown)
            cancelMouse();
        for (const auto& [finger, touch] : m_touches)
            queue(InputEvent::fingerCancel(finger, touch.location));
        m_touches.clear();
        return cancelled;
    }
    default:
        return false;
    }
}

bool SdlDisplay::handleDrop(SDL_Event& event) {
    // The path is copied and SDL's string freed for every drop event, including text drops, which
    // then fall to default and queue nothing.
    std::string path = event.drop.file ? event.drop.file : "";
    SDL_free(event.drop.file);
    switch (event.type) {
    case SDL_DROPBEGIN:
        m_dropping = true;
        // A new drop starts with an empty list, so paths from an unfinished drop are not carried
        // over.
        m_droppedPaths.clear();
        return false;
    case SDL_DROPFILE:
        // Files dropped together arrive as one event; a file without a drop around it arrives alone.
        if (m_dropping) {
            m_droppedPaths.push_back(std::move(path));
            return false;
        }
        queue(InputEvent::filesDropped({std::move(path)}));
        return true;
    case SDL_DROPCOMPLETE:
        m_dropping = false;
        if (m_droppedPaths.empty())
            return false;
        queue(InputEvent::filesDropped(std::move(m_droppedPaths)));
        m_droppedPaths.clear();
        return true;
    default:
        return false;
    }
}

void SdlDisplay::queue(InputEvent event) {
    m_events.push_back(std::move(event));
}

// Maximized, minimized and fullscreen frames are skipped, so the handler only sees frames the user
// sized.
void SdlDisplay::reportFrame() {
    constexpr std::uint32_t notTheUsersFrame =
        SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN;
    if (m_frameChangedHandler && m_window && !(SDL_GetWindowFlags(m_window) & notTheUsersFrame))
        m_frameChangedHandler(frame());
}

Rect SdlDisplay::shownRect(int width, int height) const {
    return WindowPlacement::letterbox(Size{double(width), double(height)}, pointSize());
}

// If the shown rect were 960x640 at x 20 with 480 points across, window x 500 maps to (500 − 20) ×
// 480 / 960 = 240. An empty shown rect, as in a zero-sized window, maps everything to the origin.
Point SdlDisplay::pointFromWindow(double x, double y) const {
    // Window coordinates are the window's own units, which a HiDPI screen does not scale.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    Rect shown = shownRect(width, height);
    if (shown.isEmpty())
        return {};
    return {(x - shown.minX()) * pointSize().width / shown.size.width,
            (y - shown.minY()) * pointSize().height / shown.size.height};
}

// The map is ordered by finger, so this walks up from 1 while numbers are taken: with fingers 1, 2
// and 4 held it answers 3.
int SdlDisplay::lowestFreeFinger() const {
    int finger = 1;
    for (auto entry = m_touches.begin(); entry != m_touches.end() && entry->first == finger; ++entry)
        ++finger;
    return finger;
}

// A linear search, because the map is keyed by finger number, not by SDL's touch and finger ids.
std::map<int, SdlDisplay::Touch>::iterator SdlDisplay::findTouch(TouchKey key) {
    return std::find_if(m_touches.begin(), m_touches.end(),
                        [&key](const auto& entry) { return entry.second.key == key; });
}

Result<void> SdlDisplay::uploadFrame(const Frame& frame) {
    // The streaming texture is reused unless the frame's size or format changes.
    if (!m_texture || m_textureWidth != frame.width() || m_textureHeight != frame.height() ||
        m_textureFormat != frame.format()) {
        destroyTexture();
        // Cairo's RGB24 and ARGB32 are these two formats in native order.
        std::uint32_t format =
            frame.format() == Frame::Format::opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
        m_texture =
            SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, frame.width(), frame.height());
        if (!m_texture)
            return sdlError("cannot make the window's texture");
        // Premultiplied pixels copied as they are show the frame over black.
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
        // Linear filtering smooths the frame as it is scaled into the letterbox.
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
        m_textureWidth = frame.width();
        m_textureHeight = frame.height();
        m_textureFormat = frame.format();
    }
    if (SDL_UpdateTexture(m_texture, nullptr, frame.pixels(), frame.stride()) != 0)
        return sdlError("cannot update the window's texture");
    return {};
}

Result<void> SdlDisplay::render() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0)
        return sdlError("cannot tell the window's drawable size");
    // The output size is in drawable pixels, so the letterbox is placed in pixels, and the clear
    // paints its bars black.
    SDL_Rect shown = pixelRect(shownRect(width, height));
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    if (SDL_RenderClear(m_renderer) != 0 || SDL_RenderCopy(m_renderer, m_texture, nullptr, &shown) != 0)
        return sdlError("cannot draw the window");
    return {};
}

void SdlDisplay::destroyTexture() {
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    // Nulled so uploadFrame makes a new texture and readWindowPixels knows no frame is there.
    m_texture = nullptr;
}

} // namespace kit

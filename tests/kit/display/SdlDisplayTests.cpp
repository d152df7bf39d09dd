/*
 * Tests SdlDisplay on a virtual X server shared by the whole suite. It covers presenting frames
 * and reading them back, where the window opens and how its frame is reported, and turning SDL
 * events into InputEvents in points. It also covers key names, text input, and waking the run loop
 * from another thread. Tests push hand-built SDL_Events and then call takeEvents, which returns
 * what those events translate to. SetUp opens the display in landscape at scale 2 for every test,
 * and skips the test when the server did not start.
 */
#include "kit/display/SdlDisplay.h"

#include "kit/display/DisplayConnection.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "tests/kit/display/DisplayTestSupport.h"
#include "tests/support/XvfbServer.h"

// The test plays the part of the X server's input: it pushes the events SDL would make.
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using display_testing::makePatternFrame;
using display_testing::samePixels;
using kit::Frame;
using kit::InputEvent;

using display_testing::landscape;
using display_testing::portrait;

class SdlDisplayTests : public testing::Test {
protected:
    // One server for every test of the process: SDL stays connected to the first display it opened on.
    static void SetUpTestSuite() {
        // Allocated once for the suite and deleted in TearDownTestSuite. If it did not start, the
        // environment is left alone and each test skips in SetUp.
        xvfb = new display_testing::XvfbServer;
        if (!xvfb->isRunning())
            return;
        ::setenv("DISPLAY", xvfb->display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // Mesa's rendering threads trip LeakSanitizer's tracer at exit; the window's pixels are the
        // same through SDL's own renderer.
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::unsetenv("WAYLAND_DISPLAY");
    }
    static void TearDownTestSuite() {
        delete xvfb;
        xvfb = nullptr;
    }

    // Every test starts with an open landscape window at scale 2, which the tests below treat as
    // 960 x 640 window pixels.
    void SetUp() override {
        if (!xvfb->isRunning())
            GTEST_SKIP() << "Skipping the window test: " << xvfb->failure();
        auto opened = display.open(landscape, 2);
        ASSERT_TRUE(opened) << opened.error().describe();
    }

    static inline display_testing::XvfbServer* xvfb = nullptr;
    kit::SdlDisplay display{"Velarin touch test"};
};

/// What the window shows for a frame: its premultiplied colours over black.
Frame shownOverBlack(const Frame& frame) {
    // Paints the frame onto a new opaque frame with cairo's default operator. This gives how a
    // premultiplied frame looks over black; an opaque frame comes through unchanged.
    Frame shown = Frame::create(frame.width(), frame.height(), Frame::Format::opaque).value();
    cairo_t* cairo = cairo_create(shown.surface());
    cairo_set_source_surface(cairo, frame.surface(), 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    return shown;
}

TEST_F(SdlDisplayTests, WindowShowsThePresentedFrame) {
    const struct {
        kit::Size points;
        Frame::Format format;
    } cases[] = {
        {landscape, Frame::Format::opaque},
        {landscape, Frame::Format::premultipliedAlpha},
        {portrait, Frame::Format::opaque},
        {landscape, Frame::Format::opaque},
    };
    // The display is resized for each case and the pattern matches its pixel size. The last case
    // goes back to landscape from portrait.
    for (const auto& entry : cases) {
        SCOPED_TRACE(kit::stringFromSize(entry.points) + " format " + std::to_string(int(entry.format)));
        ASSERT_TRUE(display.resize(entry.points));
        Frame frame = makePatternFrame(display.pixelWidth(), display.pixelHeight(), entry.format);
        auto presented = display.present(frame);
        ASSERT_TRUE(presented) << presented.error().describe();

        auto shown = display.readWindowPixels();
        ASSERT_TRUE(shown) << shown.error().describe();
        EXPECT_TRUE(samePixels(shownOverBlack(frame), shown.value()));
    }
    // 640 x 960 is portrait pixels at scale 2, which present refuses while the window is
    // landscape.
    EXPECT_FALSE(display.present(makePatternFrame(640, 960, Frame::Format::opaque)))
        << "a portrait frame in a landscape window";
}

// Fills only the fields the translation reads, and sets the press state to match the type.
SDL_Event mouseButton(std::uint32_t type, int x, int y, std::uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// SDL_TOUCH_MOUSEID as the mouse marks motion that SDL made from a touch.
SDL_Event mouseMotion(int x, int y, std::uint32_t mouse = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = mouse;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Finger positions are fractions of the window from 0 to 1. The default device 7 is an ordinary
// touch device, unlike SDL_MOUSE_TOUCHID.
SDL_Event touch(std::uint32_t type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// preciseX and preciseY carry the amounts, and direction says whether the wheel is flipped.
SDL_Event wheel(float x, float y, std::uint32_t direction, int mouseX, int mouseY) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseX = x;
    event.wheel.preciseY = y;
    event.wheel.direction = direction;
    event.wheel.mouseX = mouseX;
    event.wheel.mouseY = mouseY;
    return event;
}

SDL_Event key(SDL_Keycode code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    return event;
}

SDL_Event text(const char* typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts the text to the fixed buffer and always ends it with a terminator.
    SDL_strlcpy(event.text.text, typed, sizeof event.text.text);
    return event;
}

/// SDL hands the dropped path to whoever takes the event, who frees it.
SDL_Event drop(std::uint32_t type, const char* path = nullptr) {
    SDL_Event event{};
    event.type = type;
    // Begin and complete events carry no file.
    event.drop.file = path ? SDL_strdup(path) : nullptr;
    return event;
}

SDL_Event windowEvent(std::uint8_t what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event plain(std::uint32_t type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// The server's screen is 1280 x 800 and has no window manager, so windows go exactly where asked.
TEST_F(SdlDisplayTests, TheWindowOpensWhereTheUserLeftIt) {
    const struct {
        const char* name;
        kit::Rect remembered;
        kit::Rect opened;
    } cases[] = {
        {"where it was, in the shape", kit::Rect(100, 60, 1000, 600), kit::Rect(100, 60, 969, 646)},
        {"off the screen: centred", kit::Rect(5000, 5000, 960, 640), kit::Rect(160, 80, 960, 640)},
        {"larger than the screen", kit::Rect(0, 0, 2400, 1400), kit::Rect(0, 0, 1200, 800)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing and reopening makes open use the newly remembered frame.
        display.close();
        display.setRememberedFrame(c.remembered);
        ASSERT_TRUE(display.open(landscape, 2));
        EXPECT_EQ(display.frame(), c.opened) << kit::stringFromRect(display.frame());
    }
}

TEST_F(SdlDisplayTests, TurningTheWindowKeepsTheSizeTheUserGaveIt) {
    display.close();
    // Turning swaps the width and height the user chose, from 1200 x 800 to 800 x 1200 and back.
    display.setRememberedFrame(kit::Rect(0, 0, 1200, 800));
    ASSERT_TRUE(display.open(landscape, 2));
    ASSERT_TRUE(display.resize(portrait));
    EXPECT_EQ(display.frame().size, (kit::Size{800, 1200}));
    ASSERT_TRUE(display.resize(landscape));
    EXPECT_EQ(display.frame().size, (kit::Size{1200, 800}));
}

TEST_F(SdlDisplayTests, TheFrameIsReportedWhenTheWindowMovesOrIsResizedAndAsItCloses) {
    std::vector<kit::Rect> reports;
    display.setFrameChangedHandler([&reports](const kit::Rect& frame) { reports.push_back(frame); });
    (void)display.takeEvents();
    // Each move or size change reports the current frame and yields no input.
    for (std::uint8_t what : {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        std::size_t before = reports.size();
        SDL_Event pushed = windowEvent(what);
        ASSERT_EQ(SDL_PushEvent(&pushed), 1) << SDL_GetError();
        EXPECT_TRUE(display.takeEvents().empty()) << "no input for the window";
        ASSERT_GT(reports.size(), before) << int(what);
        EXPECT_EQ(reports.back(), display.frame()) << int(what);
    }
    const kit::Rect last = display.frame();
    // Nothing was remembered in this test, so the window opened centred at 960 x 640.
    EXPECT_EQ(last, kit::Rect(160, 80, 960, 640)) << kit::stringFromRect(last);
    const std::size_t before = reports.size();
    // Closing reports the last frame exactly once and leaves frame() empty.
    display.close();
    ASSERT_EQ(reports.size(), before + 1);
    EXPECT_EQ(reports.back(), last);
    EXPECT_EQ(display.frame(), kit::Rect());
}

TEST_F(SdlDisplayTests, SdlEventsBecomeInputEventsInPoints) {
    // The window is 960 x 640 at scale 2: window coordinates halve into points.
    const struct {
        const char* name;
        SDL_Event pushed;
        // All that the single pushed event translates to, in order; empty when it is ignored.
        std::vector<InputEvent> expected;
    } steps[] = {
        {"left button down",
         mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50),
         {InputEvent::fingerDown(0, {50, 25})}},
        {"drag", mouseMotion(200, 101), {InputEvent::fingerMove(0, {100, 50.5})}},
        {"right button while dragging", mouseButton(SDL_MOUSEBUTTONDOWN, 200, 101, SDL_BUTTON_RIGHT), {}},
        {"mouse made from a touch", mouseMotion(300, 300, SDL_TOUCH_MOUSEID), {}},
        {"left button up",
         mouseButton(SDL_MOUSEBUTTONUP, 201, 103),
         {InputEvent::fingerUp(0, {100.5, 51.5})}},
        {"hovering", mouseMotion(10, 10), {}},
        {"first finger", touch(SDL_FINGERDOWN, 1234, 0.5f, 0.25f), {InputEvent::fingerDown(1, {240, 80})}},
        {"second finger", touch(SDL_FINGERDOWN, 99, 0.125f, 0.75f), {InputEvent::fingerDown(2, {60, 240})}},
        {"first finger moves",
         touch(SDL_FINGERMOTION, 1234, 0.75f, 0.5f),
         {InputEvent::fingerMove(1, {360, 160})}},
        {"first finger lifts", touch(SDL_FINGERUP, 1234, 0.75f, 0.5f), {InputEvent::fingerUp(1, {360, 160})}},
        {"third finger takes the free number",
         touch(SDL_FINGERDOWN, 55, 0, 0),
         {InputEvent::fingerDown(1, {0, 0})}},
        {"touch made from the mouse", touch(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), {}},
        {"lifting a finger never down", touch(SDL_FINGERUP, 4321, 0.5f, 0.5f), {}},
        {"mouse down beside the fingers",
         mouseButton(SDL_MOUSEBUTTONDOWN, 2, 4),
         {InputEvent::fingerDown(0, {1, 2})}},
        {"focus lost",
         windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         {InputEvent::fingerCancel(0, {1, 2}), InputEvent::fingerCancel(1, {0, 0}),
          InputEvent::fingerCancel(2, {60, 240})}},
        {"a cancelled finger moves", touch(SDL_FINGERMOTION, 99, 0.5f, 0.5f), {}},
        {"the cancelled mouse moves", mouseMotion(50, 50), {}},
        {"pressed again", mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50), {InputEvent::fingerDown(0, {50, 25})}},
        {"dragged off the window", mouseMotion(-6, 50), {InputEvent::fingerCancel(0, {50, 25})}},
        {"released off the window", mouseButton(SDL_MOUSEBUTTONUP, -6, 50), {}},
        {"pressed once more",
         mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50),
         {InputEvent::fingerDown(0, {50, 25})}},
        {"the pointer leaves", windowEvent(SDL_WINDOWEVENT_LEAVE), {InputEvent::fingerCancel(0, {50, 25})}},
        {"released after leaving", mouseButton(SDL_MOUSEBUTTONUP, 100, 50), {}},
        {"leaving with no button down", windowEvent(SDL_WINDOWEVENT_LEAVE), {}},
        {"wheel away from the user",
         wheel(0, 1, SDL_MOUSEWHEEL_NORMAL, 480, 320),
         {InputEvent::scroll({240, 160}, 0, 20)}},
        {"wheel to the right, flipped",
         wheel(0.5f, -2, SDL_MOUSEWHEEL_FLIPPED, 0, 640),
         {InputEvent::scroll({0, 320}, 10, 40)}},
        {"typed text", text("Zoë 🙂"), {InputEvent::textInput("Zoë 🙂")}},
        {"drop begins", drop(SDL_DROPBEGIN), {}},
        {"first dropped file", drop(SDL_DROPFILE, "/photos/one.jpg"), {}},
        {"dropped text", drop(SDL_DROPTEXT, "not a file"), {}},
        {"second dropped file", drop(SDL_DROPFILE, "/photos/two é.jpg"), {}},
        {"drop completes",
         drop(SDL_DROPCOMPLETE),
         {InputEvent::filesDropped({"/photos/one.jpg", "/photos/two é.jpg"})}},
        {"empty drop", drop(SDL_DROPBEGIN), {}},
        {"empty drop completes", drop(SDL_DROPCOMPLETE), {}},
        {"file dropped alone",
         drop(SDL_DROPFILE, "/photos/three.jpg"),
         {InputEvent::filesDropped({"/photos/three.jpg"})}},
        {"window closed", windowEvent(SDL_WINDOWEVENT_CLOSE), {InputEvent::quit()}},
        {"quit signal", plain(SDL_QUIT), {InputEvent::quit()}},
    };
    // Text input is turned on before the steps, which include typed text.
    display.startTextInput();
    ASSERT_TRUE(display.takeEvents().empty()) << "nothing translatable happened yet";
    // Each step pushes one event and takes its result, so later steps depend on earlier ones. The
    // mouse is finger 0, and each new touch gets the lowest free number from 1. Right buttons,
    // hovering, and mouse or touch events SDL synthesised from the other are ignored. Losing focus
    // cancels every finger down in number order, and a mouse leaving or dragged off the window is
    // cancelled. Touch fractions scale to the 480 x 320 points, and the wheel steps (0, 1) and
    // flipped (0.5, -2) give scrolls of (0, 20) and (10, 40). Files gather from drop begin to
    // complete, while a file dropped outside a begin arrives alone.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        SDL_Event pushed = step.pushed;
        ASSERT_EQ(SDL_PushEvent(&pushed), 1) << SDL_GetError();
        EXPECT_EQ(display.takeEvents(), step.expected);
    }
}

TEST_F(SdlDisplayTests, KeysHaveTheirNames) {
    const std::pair<SDL_Keycode, const char*> keys[] = {
        {SDLK_RETURN, "return"},
        {SDLK_KP_ENTER, "return"},
        {SDLK_BACKSPACE, "backspace"},
        {SDLK_ESCAPE, "escape"},
        {SDLK_TAB, "tab"},
        {SDLK_DELETE, "delete"},
        {SDLK_LEFT, "left"},
        {SDLK_RIGHT, "right"},
        {SDLK_UP, "up"},
        {SDLK_DOWN, "down"},
        {SDLK_SPACE, "space"},
        {SDLK_a, "a"},
        {SDLK_q, "q"},
        {SDLK_z, "z"},
        {SDLK_0, "0"},
        {SDLK_9, "9"},
    };
    for (const auto& [code, name] : keys) {
        SDL_Event pushed = key(code);
        ASSERT_EQ(SDL_PushEvent(&pushed), 1);
        // Keypad enter shares the name return, and letters and digits are named by themselves.
        EXPECT_EQ(display.takeEvents(), std::vector{InputEvent::keyDown(name)}) << name;
    }
    // Keys with no name produce no event at all.
    for (SDL_Keycode unnamed : {SDLK_F5, SDLK_LSHIFT, SDLK_HOME}) {
        SDL_Event pushed = key(unnamed);
        ASSERT_EQ(SDL_PushEvent(&pushed), 1);
        EXPECT_TRUE(display.takeEvents().empty()) << SDL_GetKeyName(unnamed);
    }
}

TEST_F(SdlDisplayTests, TextInputIsOnOnlyWhileAskedFor) {
    // Text input is off right after SetUp opens the window, then follows startTextInput and
    // stopTextInput.
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no text field is being edited";
    display.startTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive());
    display.stopTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlDisplayTests, TaskPostedFromAnotherThreadWakesTheWaitingLoop) {
    // Virtual time can only pass through the loop's own waiting, so a clock still at 0 shows the
    // wait ended on the wakeup and not at the limit of 1000.
    auto clock = std::make_shared<kit::VirtualClock>();
    kit::setClock(clock);
    kit::RunLoop loop;
    bool ran = false;
    bool done = false;
    {
        // The connection joins the loop to the display, and the input events it hands over are
        // ignored.
        kit::DisplayConnection connection(loop, display, [](const InputEvent&) {});
        std::thread poster([&] {
            // Gives the loop time to start waiting in SDL; the task must run whether or not it has.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            loop.post([&] { ran = true; });
        });
        done = loop.runUntil([&] { return ran; }, 1000);
        // Joined inside the block, before the connection is destroyed.
        poster.join();
    }
    // Removes the virtual clock so later tests no longer see it.
    kit::setClock(nullptr);

    EXPECT_TRUE(done);
    EXPECT_EQ(clock->now(), 0) << "the wait ended by being woken, not by the virtual time running out";
}

} // namespace

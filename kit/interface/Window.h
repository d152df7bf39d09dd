#pragma once

#include "kit/interface/Touch.h"
#include "kit/interface/View.h"

#include <map>

typedef struct _cairo cairo_t;

namespace kit {

/// The root of the view tree: the phone's 320 × 480 portrait screen, with a 20-point status bar. The
/// screen the desktop shows follows the status bar's orientation; in landscape it is 480 × 320 and
/// shows the landscape view, which is turned to fill the portrait window so that its coordinates are
/// the landscape screen's. The window turns fingers into touches for the views they land on, and keys
/// into calls on the first responder.
class Window final : public View {
public:
    enum class Orientation { portrait, landscape };

    static constexpr double statusBarHeight = 20;

    Window();

    Orientation orientation() const { return m_orientation; }
    /// Turns the screen; the status bar moves to the new top edge.
    void setOrientation(Orientation orientation);
    /// The black strip along the top edge of the screen, above everything else.
    const std::shared_ptr<View>& statusBar() const { return m_statusBar; }
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    /// The screen as the desktop shows it: 320 × 480 in portrait, 480 × 320 in landscape.
    Size screenSize() const;
    /// A screen point in the window's (portrait) coordinates.
    Point windowPointFromScreen(Point screenPoint) const;
    /// The 480 × 320 view the landscape screens live in.
    const std::shared_ptr<View>& landscapeView() const { return m_landscapeView; }

    // Input.
    /// A finger went down, moved, was lifted or was taken away at screenPoint (screen points) now on
    /// kit::currentClock(). A finger that goes down on no view, or on a view busy with another finger
    /// while it takes one at a time, is ignored until it goes down again.
    void handleFinger(Touch::Phase phase, int finger, Point screenPoint);
    /// Typed text for the first responder.
    void handleText(const std::string& text);
    /// A key for the first responder: "backspace" deletes backward, the rest arrive as keyDown. Keys
    /// that no responder takes, or that come while none has the keyboard, go to the key handler.
    void handleKey(const std::string& name);
    /// Hears the keys that nothing in the window took, such as Escape with no text field being edited.
    void setKeyHandler(std::function<void(const std::string& name)> handler) {
        m_keyHandler = std::move(handler);
    }
    /// The end of the responder chain: hands the key to the key handler.
    void keyDown(const std::string& name) override;
    /// The view that takes key input; none while no view in this window has asked for it.
    std::shared_ptr<View> firstResponder() const;
    /// Called with true when a view starts taking key input and with false when none takes it any
    /// more, so the display can start and stop text input.
    void setTextInputHandler(std::function<void(bool wanted)> handler) {
        m_textInputHandler = std::move(handler);
    }

    // Output.
    /// Whether the screen may look different from when it was last composited.
    bool needsComposite() const;
    /// Lays out what is marked, then draws the screen into target (whose user space is in pixels) at
    /// scale pixels per point, over what target holds.
    void composite(cairo_t* target, double scale);

private:
    friend class View;

    struct Tap {
        double time = -1e9;
        Point location;
        int count = 0;
    };

    void setFirstResponder(const std::shared_ptr<View>& responder);
    void fingerBegan(int finger, Point location, double now);
    int tapCountAt(Point location, double now) const;
    bool isBusy(const View* view) const;
    TouchEvent eventAt(double now) const;

    void placeStatusBar();

    Orientation m_orientation = Orientation::landscape;
    std::shared_ptr<View> m_landscapeView;
    std::shared_ptr<View> m_statusBar;
    std::map<int, std::shared_ptr<Touch>> m_touches;
    Tap m_lastTap;
    std::weak_ptr<View> m_firstResponder;
    std::function<void(bool)> m_textInputHandler;
    std::function<void(const std::string&)> m_keyHandler;
};

} // namespace kit

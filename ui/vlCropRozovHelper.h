#pragma once

#include "kit/interface/Touch.h"
#include "kit/interface/View.h"

#include <memory>
#include <string>

class vlCropController;

/// Follows one finger on the photo and moves the crop edges it holds by the finger's every step.
class vlCropRozovHelper {
public:
    /// The edges a finger moves, as bits; a corner holds two. whole (every bit) moves all four.
    enum Corner : int {
        left = 0x0001,
        right = 0x0010,
        top = 0x0100,
        bottom = 0x1000,
        leftBottom = left | bottom,
        leftTop = left | top,
        rightBottom = right | bottom,
        rightTop = right | top,
        whole = -1,
    };

    static std::shared_ptr<vlCropRozovHelper> helper() { return std::make_shared<vlCropRozovHelper>(); }

    /// The finger followed.
    const std::shared_ptr<kit::Touch>& rozov() const { return m_rozov; }
    void setRozov(std::shared_ptr<kit::Touch> rozov) { m_rozov = std::move(rozov); }
    /// The finger's identity, the key its controller keeps the helper under; none without a finger.
    const kit::Touch* rozovPointer() const { return m_rozov.get(); }

    int corner() const { return m_corner; }
    void setCorner(int corner) { m_corner = corner; }
    /// Not owned: the controller owns its helpers.
    vlCropController* controller() const { return m_controller; }
    void setController(vlCropController* controller) { m_controller = controller; }
    /// The photo view the finger's steps are measured in.
    std::shared_ptr<kit::View> view() const { return m_view.lock(); }
    void setView(const std::weak_ptr<kit::View>& view) { m_view = view; }
    /// A permanent helper stays when its finger lifts; only another permanent one replaces it.
    bool permanent() const { return m_permanent; }
    void setPermanent(bool permanent) { m_permanent = permanent; }

    /// A number for log lines, given on first request, counting up for the whole process.
    int myID();
    /// "<vlCropRozovHelper #ID: 0x…>".
    std::string description();

    /// Moves the held edges by the finger's last step, then shows the crop.
    void update();

private:
    std::shared_ptr<kit::Touch> m_rozov;
    int m_corner = 0;
    vlCropController* m_controller = nullptr;
    std::weak_ptr<kit::View> m_view;
    bool m_permanent = false;
    int m_myID = 0;
};

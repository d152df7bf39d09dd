#pragma once

#include "kit/interface/View.h"

#include <cstddef>
#include <memory>

class vlAlbumViewController;

/// The translucent panel laid over the photo in the album screen: its left, middle and right thirds
/// open the photo in the edit screen's adjust, crop or send tab.
class vltOpenView : public kit::View {
public:
    static constexpr kit::Size size{180, 44};

    vltOpenView();

    std::shared_ptr<vlAlbumViewController> albumController() const { return m_albumController.lock(); }
    void setAlbumController(const std::shared_ptr<vlAlbumViewController>& controller) {
        m_albumController = controller;
    }

    /// The edit screen's tab that a touch at x in a panel width points wide chooses: 0, 1 or 2.
    static std::size_t tabIndexAt(double x, double width);

    // Only the lifted finger counts; the photo under the panel does not scroll from it.
    void touchesBegan(const kit::TouchSet&, const kit::TouchEvent&) override {}
    void touchesMoved(const kit::TouchSet&, const kit::TouchEvent&) override {}
    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesCancelled(const kit::TouchSet&, const kit::TouchEvent&) override {}

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;

private:
    std::weak_ptr<vlAlbumViewController> m_albumController;
};

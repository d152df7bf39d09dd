#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/ScrollViewDelegate.h"
#include "library/vltAlbum.h"

#include <map>
#include <memory>
#include <vector>

class vlCanvasController;

/// The photo on the left half of split screens, shared by all of them: the current album's photos as
/// a horizontally paging strip, one 241-point page per photo, the current item's page in view. The
/// neighbours fade out over one page; only the photos on screen get a layer, so a large album decodes
/// no more than two previews. Paging makes the page's photo the current item.
///
/// While a touch-driven panel is open (the crop panel), touches on the photo go to its controller
/// instead of moving the strip.
class vlSplitImageView : public kit::ScrollView, private kit::ScrollViewDelegate {
public:
    static constexpr double pageWidth = 241;
    /// The photos' centre line, in the middle of the area below the bars.
    static constexpr double photoCentreY = 192;

    /// The shared instance, 241 x 320 at the origin, made on first call.
    static const std::shared_ptr<vlSplitImageView>& view();

    /// Dark, paging, following the item controller's album and item.
    explicit vlSplitImageView(const kit::Rect& frame);
    ~vlSplitImageView() override;

    /// The album browser's open panel, kept centred under the photo shown; hidden without photos.
    const std::shared_ptr<kit::View>& openView() const { return m_openView; }
    void setOpenView(std::shared_ptr<kit::View> openView);

    /// The panel controller that takes the touches on the photo; none lets them move the strip.
    const std::shared_ptr<vlCanvasController>& controller() const { return m_controller; }
    /// Touches already down keep going where they began: to the controller they began with, or to the
    /// strip.
    void setController(std::shared_ptr<vlCanvasController> controller);

    /// Scrolls, animated, to the page of the photo before (-1) or after (+1) the current item; the
    /// page's photo becomes current when the scroll ends, as after a swipe. While a panel controller
    /// takes the touches the strip stays, as it does for a swipe.
    void pageBy(int direction);

    /// The item of the page the content offset lies in (the last past the end); none in an empty album.
    vltItemPtr itemAtCurrentPage();

    void touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) override;

protected:
    /// Places the open view and the photos near the content offset, each faded by its distance.
    void layoutSubviews() override;
    void didScroll() override { setNeedsLayout(); }

private:
    using TouchHandler = void (kit::Responder::*)(const kit::TouchSet&, const kit::TouchEvent&);

    void albumChanged();
    void itemChanged();
    void scrollToItem(const vltItemPtr& item, bool animated);
    /// The page in view changed by a swipe, a key or a new item: its photo becomes the current item.
    void scrollEnded();
    void scrollViewDidEndDecelerating(kit::ScrollView&) override { scrollEnded(); }
    void scrollViewDidEndScrollingAnimation(kit::ScrollView&) override { scrollEnded(); }

    /// Shows the photos of the pages within one page of the offset, of count in the album.
    void placePhotos(std::size_t count);
    void removePhotoLayers();
    /// Hands each touch that began with a controller to it (ending forgets the touch); answers the
    /// others, which are the strip's own.
    kit::TouchSet forwardToControllers(const kit::TouchSet& touches, const kit::TouchEvent& event,
                                       TouchHandler handler, bool ending);

    kit::ScopedObserver m_albumObserver;
    kit::ScopedObserver m_itemObserver;
    std::shared_ptr<kit::View> m_openView;
    std::shared_ptr<vlCanvasController> m_controller;
    /// The controller each touch began with. The touch object is the key: it is the same for a finger's
    /// whole life, while the kit's touch events are made anew for every change.
    std::map<std::shared_ptr<kit::Touch>, std::shared_ptr<vlCanvasController>> m_controllerForTouch;
    /// The photo layers this strip placed, the only ones it takes away again.
    std::vector<std::shared_ptr<kit::Layer>> m_photoLayers;
};

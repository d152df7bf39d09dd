/*
 * Draws a translucent rounded panel split into three labelled columns. When a finger lifts from
 * the panel, it opens the current item in the process controller's tab under that column. The
 * process controller is created and registered the first time it is needed.
 */
#include "ui/vltOpenView.h"

#include "kit/compositing/Layer.h"
#include "kit/graphics/RoundedRect.h"
#include "kit/graphics/Text.h"
#include "kit/interface/TabBarItem.h"
#include "kit/interface/Touch.h"
#include "ui/vlAlbumViewController.h"
#include "ui/vlItemController.h"
#include "ui/vlProcessController.h"
#include "ui/vlTabs.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>

namespace {

constexpr double cornerRadius = 12;
constexpr std::array<const char*, 3> thirdTitles = {"Adjust", "Crop", "Send"};

} // namespace

vltOpenView::vltOpenView() : kit::View(kit::Rect({0, 0}, size)) {
    setBackgroundColor({0, 0, 0, 0});
    setAlpha(0.8);
    // In front of every layer of the album screen, the photo's included.
    layer()->setZPosition(1000000);
    setNeedsDisplay();
}

std::size_t vltOpenView::tabIndexAt(double x, double width) {
    // A zero, negative or NaN width gives the first tab.
    if (!(width > 0))
        return 0;
    // Just under three, so that the far right edge still falls in the last third.
    double index = std::floor(std::clamp(x / width, 0.0, 1.0) * 2.9999);
    // With width 180, x 30 gives 0, x 90 gives 1, and x 180 gives 2 rather than 3. An x below 0 or
    // past 180 is clamped to the end tabs.
    return std::size_t(index);
}

void vltOpenView::touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent&) {
    auto browser = albumController();
    if (!browser || touches.empty())
        return;
    std::size_t index = tabIndexAt(touches.front()->locationInView(this).x, bounds().size.width);
    auto process = browser->processController();
    if (!process) {
        // The process controller is made once and kept by the album controller. Its view() is
        // called so the view is loaded before its tabs are used.
        process = std::make_shared<vlProcessController>();
        process->setOpenView(std::static_pointer_cast<vltOpenView>(shared_from_this()));
        browser->setProcessController(process);
        process->view();
    }
    const auto& tabs = process->tabs();
    // An index past the tab count selects no tab, but the item is still opened.
    if (index < tabs->items().size()) {
        auto item = tabs->items()[index];
        tabs->setSelectedItem(item);
        process->didSelectItem(*tabs, *item);
    }
    browser->openItem(vlItemController::controller().item());
    tabs->setNeedsDisplay();
}

void vltOpenView::draw(cairo_t* cairo, const kit::Rect&) {
    kit::Rect area = bounds();
    kit::addRoundedRect(cairo, area, cornerRadius);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.375);
    cairo_fill(cairo);
    // At the 180-point width each column is 60 points wide. The 0.375 black fill is also dimmed by
    // the view's 0.8 alpha.
    double third = area.size.width / double(thirdTitles.size());
    kit::TextStyle style{.font = kit::Font::system(12),
                         .color = {1, 1, 1, 1},
                         .alignment = kit::TextAlignment::center,
                         .verticalAlignment = kit::VerticalAlignment::center};
    for (std::size_t index = 0; index < thirdTitles.size(); ++index)
        kit::drawText(cairo, thirdTitles[index],
                      kit::Rect(area.minX() + third * double(index), area.minY(), third, area.size.height),
                      style);
}

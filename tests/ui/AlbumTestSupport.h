#pragma once

#include "kit/display/Frame.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/Touch.h"
#include "kit/interface/Window.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"
#include "ui/VelarinRozovAppDelegate.h"
#include "ui/vlAlbumView.h"
#include "ui/vlAlbumViewController.h"
#include "ui/vlHomeController.h"
#include "ui/vlItemController.h"
#include "ui/vlItemLayers.h"
#include "ui/vlTabs.h"
#include "ui/vltAlbumRows.h"
#include "ui/vltItemIconLayer.h"

#include "EditTestSupport.h"
#include "RunLoopSteps.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace album_testing {

/// The application started on a temporary library in a headless window, on a virtual clock, with
/// photos imported into albums as a user would.
class AlbumTest : public testing::Test {
protected:
    void SetUp() override {
        kit::setClock(clock);
        delegate.applicationDidFinishLaunching();
        settle();
    }
    void TearDown() override {
        settle();
        kit::setClock(nullptr);
    }

    static void settle() { ui_testing::runDueWork(); }
    static void advance(double seconds) { ui_testing::advance(seconds); }

    static vltAlbumPtr mainAlbum() { return vltAlbumController::controller().mainAlbum(); }
    std::shared_ptr<vlHomeController> home() const { return vlHomeController::controller(); }
    vlNavigation& navigation() const { return *delegate.navigationController(); }
    std::shared_ptr<vlAlbumViewController> browser() const { return home()->albumController(); }
    static std::shared_ptr<vlAlbumView> grid() { return vlAlbumView::view(); }

    /// Imports count photos of the image, as small JPEG files, into the album.
    std::vector<vltItemPtr> importPhotos(const vltAlbumPtr& album, int count, const kit::ImagePtr& image) {
        std::string path = photos.path() + "/photo" + std::to_string(++m_imports) + ".jpg";
        testing_support::writeJpeg(path, image);
        std::vector<vltItemPtr> imported;
        for (int n = 0; n < count; ++n) {
            auto item = vltItem::itemWithImageFile(path);
            EXPECT_TRUE(item.ok());
            if (!item.ok())
                break;
            album->addItem(item.value());
            imported.push_back(item.value());
        }
        return imported;
    }
    std::vector<vltItemPtr> importPhotos(const vltAlbumPtr& album, int count) {
        return importPhotos(album, count, testing_support::makeSolidImage(40, 30, 0x808080));
    }

    /// Opens the album from its home row, as a tap on the row does, and lets the slide end.
    void openAlbum(const vltAlbumPtr& album) {
        home()->openAlbum(vltAlbumRows::tableItem(album));
        advance(1);
        window.layoutIfNeeded();
    }
    void goBack() {
        navigation().navigationBar()->popItem(true);
        advance(1);
        window.layoutIfNeeded();
    }

    /// A point of the grid's content on the landscape screen.
    kit::Point onScreen(kit::Point content) const {
        return grid()->convertPoint(content, window.landscapeView().get());
    }
    static kit::Point centreOf(const kit::Rect& rect) { return {rect.midX(), rect.midY()}; }

    /// A finger down and up in place at a point of the screen; taps a second apart count singly.
    void tapScreen(kit::Point point) {
        clock->advance(1);
        touchDownUp(point);
    }
    /// Two quick taps in place.
    void doubleTapScreen(kit::Point point) {
        clock->advance(1);
        touchDownUp(point);
        clock->advance(0.1);
        touchDownUp(point);
    }
    void tapContent(kit::Point content) { tapScreen(onScreen(content)); }
    void doubleTapContent(kit::Point content) { doubleTapScreen(onScreen(content)); }

    /// Chooses the browser's tab as a tap on it does.
    void chooseTab(vlAlbumViewController::Tab tag) {
        const auto& tabs = browser()->tabs();
        kit::Rect bar = tabs->bounds();
        double third = bar.size.width / 3;
        kit::Point middle{bar.minX() + third * (double(tag) + 0.5), bar.midY()};
        tapScreen(tabs->convertPoint(middle, window.landscapeView().get()));
        advance(1);
    }

    /// Runs the main loop until done() holds, while the loader's worker decodes.
    template <typename Done> bool waitFor(Done done) {
        return kit::RunLoop::main().runUntil([&] { return done(); }, 30);
    }
    static const std::shared_ptr<vltItemIconLayer>& iconOf(const vltItemPtr& item) {
        return vlItemLayers::of(item).iconLayer();
    }
    static bool inGrid(const vltItemPtr& item) { return iconOf(item)->superlayer() == grid()->layer().get(); }

    /// The landscape screen at scale pixels per point.
    kit::Frame render(double scale = 2) {
        window.layoutIfNeeded();
        kit::Frame frame = kit::Frame::create(int(480 * scale), int(320 * scale)).value();
        cairo_t* cairo = cairo_create(frame.surface());
        window.composite(cairo, scale);
        cairo_destroy(cairo);
        return frame;
    }

    testing_support::TemporaryHome temporaryHome;
    testing_support::TemporaryFolder photos;
    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>(100);
    kit::Window window;
    VelarinRozovAppDelegate delegate{window};

private:
    void touchDownUp(kit::Point point) {
        window.handleFinger(kit::Touch::Phase::began, 0, point);
        clock->advance(0.05);
        window.handleFinger(kit::Touch::Phase::ended, 0, point);
        settle();
        window.layoutIfNeeded();
    }

    int m_imports = 0;
};

using edit_testing::brightness;

} // namespace album_testing

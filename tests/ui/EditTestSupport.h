#pragma once

#include "kit/display/Frame.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/FileWriter.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/Touch.h"
#include "kit/interface/Window.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"
#include "ui/vlItemController.h"
#include "ui/vlProcessView.h"
#include "ui/vltInspector.h"
#include "ui/vltInspectorHeader.h"
#include "ui/vltInspectorView.h"

#include "RunLoopSteps.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace edit_testing {

/// The adjust column in the right half of a dark landscape screen, in a headless window on a virtual
/// clock, with photos imported into the primary album of a temporary library; the first is the
/// current item.
class EditTest : public testing::Test {
protected:
    void SetUp() override {
        kit::setClock(clock);
        window->setStatusBarHidden(true);
        backdrop->setBackgroundColor({0.2, 0.2, 0.2, 1});
        window->landscapeView()->addSubview(backdrop);
        item = importPhoto(testing_support::makeCoordinateImage(240, 180));
        vlItemController::controller().setAlbum(album());
    }
    void TearDown() override {
        ui_testing::runDueWork();
        kit::setClock(nullptr);
    }

    static vltAlbumPtr album() { return vltAlbumController::controller().primaryAlbum(); }

    /// Imports the image as a JPEG file into the primary album, as a user would.
    vltItemPtr importPhoto(const kit::ImagePtr& image) {
        std::string path = photos.path() + "/photo" + std::to_string(++m_photoCount) + ".jpg";
        testing_support::writeJpeg(path, image);
        auto imported = vltItem::itemWithImageFile(path);
        EXPECT_TRUE(imported.ok());
        vltItemPtr made = imported.valueOr(nullptr);
        if (made)
            album()->addItem(made);
        return made;
    }

    /// Puts the column of every filter's inspector into the screen and lays it out.
    void showColumn() {
        column = vlProcessView::processView(kit::Rect(240, 0, 240, 320));
        backdrop->addSubview(column);
        window->layoutIfNeeded();
    }

    std::shared_ptr<vltInspector> inspectorNamed(const std::string& name) const {
        for (const auto& inspector : column->inspectors())
            if (inspector->name() == name)
                return inspector;
        ADD_FAILURE() << "no inspector " << name;
        return nullptr;
    }

    /// A point of the view's bounds on the landscape screen.
    kit::Point onScreen(const kit::View& view, kit::Point point) const {
        return view.convertPoint(point, window->landscapeView().get());
    }

    void finger(kit::Touch::Phase phase, kit::Point screenPoint, int fingerID = 0) {
        window->handleFinger(phase, fingerID, screenPoint);
    }
    /// A finger down and up in place; taps more than the double-tap interval apart count singly.
    void tap(kit::Point screenPoint) {
        clock->advance(1);
        finger(kit::Touch::Phase::began, screenPoint);
        clock->advance(0.05);
        finger(kit::Touch::Phase::ended, screenPoint);
        window->layoutIfNeeded();
    }
    /// A finger from one point to another in even steps, lifted at the end.
    void drag(kit::Point from, kit::Point to, int steps = 8) {
        clock->advance(1);
        finger(kit::Touch::Phase::began, from);
        for (int step = 1; step <= steps; ++step) {
            clock->advance(1.0 / 60);
            double t = double(step) / steps;
            finger(kit::Touch::Phase::moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        finger(kit::Touch::Phase::ended, to);
        window->layoutIfNeeded();
    }
    /// Taps the header of the named inspector at x (header coordinates), half-way down.
    void tapHeader(const std::string& name, double x = 100) {
        tap(onScreen(*inspectorNamed(name)->header(), {x, vltInspectorHeader::height / 2}));
    }

    /// Lets the animations end.
    void settle() { ui_testing::advance(1); }

    /// Runs the main loop until the item shows a preview of its current values, and lets the record
    /// saved meanwhile reach the disk; answers how many previews it showed.
    int waitForPreview(const vltItemPtr& shown) {
        int previews = 0;
        kit::ScopedObserver observer(vltItem::previewChangedNotification, [&](const kit::Notification& note) {
            previews += note.object == shown;
        });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return shown->previewIsCurrent(); }, 30));
        kit::FileWriter::shared().flush();
        return previews;
    }

    /// The stored "Presets" entry of the item for the filter, as its properties file holds it.
    static kit::PlistValue storedPreset(const vltItem& stored, const std::string& filterName) {
        auto properties = kit::readPropertyListFile(stored.path() + "/properties");
        EXPECT_TRUE(properties.ok());
        if (!properties.ok())
            return {};
        const kit::PlistValue* presets = properties.value().find("Presets");
        const kit::PlistValue* preset = presets ? presets->find(filterName) : nullptr;
        return preset ? *preset : kit::PlistValue{};
    }

    /// The landscape screen at scale pixels per point.
    kit::Frame render(double scale = 1) {
        kit::Frame frame = kit::Frame::create(int(480 * scale), int(320 * scale)).value();
        cairo_t* cairo = cairo_create(frame.surface());
        window->composite(cairo, scale);
        cairo_destroy(cairo);
        return frame;
    }

    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder photos;
    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>(100);
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<kit::View> backdrop = std::make_shared<kit::View>(kit::Rect(0, 0, 480, 320));
    std::shared_ptr<vlProcessView> column;
    vltItemPtr item;

private:
    int m_photoCount = 0;
};

/// The brightness of a pixel: the mean of its red, green and blue.
inline int brightness(std::uint32_t pixel) {
    return int(((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) / 3);
}

} // namespace edit_testing

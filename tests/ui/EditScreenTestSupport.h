#pragma once

#include "EditTestSupport.h"

#include "imaging/vltPipeline.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/WorkQueue.h"
#include "library/vltRecord.h"
#include "ui/VelarinRozovAppDelegate.h"
#include "ui/vlCanvasController.h"
#include "ui/vlProcessController.h"
#include "ui/vlSplitImageView.h"
#include "ui/vlTabs.h"

#include <memory>
#include <string>
#include <vector>

namespace edit_testing {

/// A panel controller that notes what it is told, as "message animated|still" or "phase x".
class RecordingPanelController : public vlCanvasController {
public:
    void viewWillAppear(bool animated) override { note("willAppear", animated); }
    void viewDidAppear(bool animated) override { note("didAppear", animated); }
    void viewWillDisappear(bool animated) override { note("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { note("didDisappear", animated); }
    void rozovBegan(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent&) override {
        touched("began", *touch);
    }
    void rozovMoved(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent&) override {
        touched("moved", *touch);
    }
    void rozovEnded(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent&) override {
        touched("ended", *touch);
    }
    void rozovCancelled(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent&) override {
        touched("cancelled", *touch);
    }

    std::vector<std::string> journal;

private:
    void note(const char* message, bool animated) {
        journal.push_back(std::string(message) + (animated ? " animated" : " still"));
    }
    void touched(const char* phase, const kit::Touch& touch) {
        kit::Point at = touch.locationInView(touch.window()->landscapeView().get());
        journal.push_back(std::string(phase) + " " + std::to_string(int(at.x)));
    }
};

/// The application started in the headless window on the home screen, with the edit screen ready to
/// be pushed over it as the album browser pushes it, and the log captured.
class EditScreenTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        kit::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        delegate = std::make_unique<VelarinRozovAppDelegate>(*window);
        delegate->applicationDidFinishLaunching();
        process = std::make_shared<vlProcessController>();
    }
    void TearDown() override {
        EditTest::TearDown();
        kit::setLogSink({});
    }

    const std::shared_ptr<vlNavigation>& navigation() const { return delegate->navigationController(); }
    static const std::shared_ptr<vlSplitImageView>& strip() { return vlSplitImageView::view(); }

    /// Pushes the edit screen and lets its slide end.
    void openEditScreen() {
        navigation()->pushViewController(process, true);
        settle();
        window->layoutIfNeeded();
    }
    /// Goes back to the home screen as the bar's back button does, and lets the slide end.
    void leaveEditScreen() {
        navigation()->navigationBar()->popItem(true);
        settle();
    }

    /// Taps the tab of the tag in the navigation bar, as a finger would.
    void tapTab(int tag) {
        window->layoutIfNeeded();
        const auto& tabs = process->tabs();
        kit::Rect bounds = tabs->bounds();
        double width = bounds.size.width / double(tabs->items().size());
        tap(onScreen(*tabs, {bounds.minX() + width * (tag + 0.5), bounds.midY()}));
    }

    /// Waits for what the render worker was given so far.
    static void waitForWorker() {
        kit::WorkQueue::shared().submitAndWait([] {});
    }

    /// How many times the item's pipeline has split its photo (the work that setup starts).
    static int splitsOf(const vltItemPtr& shown) {
        waitForWorker();
        return shown->pipeline()->stageCounts().splits;
    }

    bool logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }

    /// Imports solid photos, each in its own colour, after the first; answers the album's items.
    std::vector<vltItemPtr> importSolidPhotos(const std::vector<std::uint32_t>& colours, int width = 240,
                                              int height = 180) {
        for (std::uint32_t colour : colours)
            importPhoto(testing_support::makeSolidImage(width, height, colour));
        return album()->items();
    }

    /// An item whose stored photo and preview are not JPEG at all, read from its folder as after a
    /// restart; it joins the primary album.
    vltItemPtr importBrokenItem(const std::string& ID) {
        std::string folder = vltRecord::recordPath("vltItem", ID);
        EXPECT_TRUE(kit::createDirectories(folder).ok());
        kit::PlistValue properties(kit::PlistDictionary{{"ID", kit::PlistValue(ID)}});
        EXPECT_TRUE(
            kit::writePropertyListFile(folder + "/properties", properties, kit::PlistFormat::binary).ok());
        const std::string garbage = "this is not a photo";
        for (const char* name : {"/image.jpg", "/preview.jpg", "/thumb.jpg"})
            EXPECT_TRUE(kit::writeFileAtomically(folder + name, garbage.data(), garbage.size()).ok());
        auto broken = vltItem::storedRecordForID(ID);
        EXPECT_TRUE(broken);
        if (broken)
            album()->addItem(broken);
        return broken;
    }

    std::unique_ptr<VelarinRozovAppDelegate> delegate;
    std::shared_ptr<vlProcessController> process;
    std::vector<std::string> logLines;
};

} // namespace edit_testing

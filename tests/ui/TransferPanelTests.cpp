/*
 * Tests the transfer panel, vlTransferViewController, which shows queued requests and uploads
 * along the bottom of the screen. The first three tests drive it directly with Status values built
 * by queues and bytes and check its frame, which parts show, the upload text, the progress bar and
 * which delegates hear updates. The last two run it on the edit screen of SendingEditScreenTest:
 * one checks where the panel sits and how the edit column's insets follow it, the other uploads
 * two photos to a fake Flickr and records the panel's texts through a PanelWatcher.
 */
#include "SendingEditScreenTest.h"

#include "tests/sharing/FakeFlickr.h"

#include "sharing/vlFlickrAuthentication.h"
#include "sharing/vltFlickr.h"
#include "ui/vlSubTransitionView.h"
#include "ui/vlTransferViewController.h"

#include <gtest/gtest.h>

namespace {

using Status = vlTransferDisplay::Status;
using testing_support::FakeService;

/// The queues holding requests and uploads, completed of them finished.
Status queues(std::size_t requests, std::size_t uploads, std::size_t completed = 0) {
    // Only the three queue counts are set; byte counts keep their defaults.
    Status status;
    status.requestCount = requests;
    status.uploadCount = uploads;
    status.uploadsCompleted = completed;
    return status;
}

Status bytes(std::uint64_t sent, std::uint64_t toSend) {
    // One upload in the queue with sent of toSend bytes done.
    Status status = queues(0, 1);
    status.bytesUploaded = sent;
    status.bytesUploadable = toSend;
    return status;
}

vlTransferViewController& panel() {
    return vlTransferViewController::controller();
}

/// Notes the panel's height and upload text after every update.
class PanelWatcher : public vlTransferViewControllerDelegate {
public:
    // Called after each update; the height is noted every time, the upload text only while the
    // upload part is visible and only when it differs from the last one noted, so repeated updates
    // with one text add one entry.
    void transferViewUpdated(vlTransferViewController& controller) override {
        heights.push_back(controller.view()->frame().size.height);
        if (controller.uploadView()->alpha() > 0 &&
            (texts.empty() || texts.back() != controller.uploadField()->text()))
            texts.push_back(controller.uploadField()->text());
    }

    std::vector<double> heights;
    std::vector<std::string> texts;
};

TEST(TransferPanel, GrowsUpwardFromTheBottomEdgeWithAPartForEachQueueInUse) {
    struct Case {
        const char* name;
        Status status;
        double height;
        double uploadY;
        bool showsRequests;
        bool showsUploads;
        const char* text;
    };
    // The photo named is the completed count plus one, so 2 uploads with 1 completed reads two of
    // two and 14 with 12 completed reads 13 of 14; three is spelled out while 13 and 14 are
    // digits. One part in use gives height 50, both give 80, and the upload part moves from y 10
    // to y 40 when the requests part sits above it.
    const Case cases[] = {
        {"nothing queued", queues(0, 0), 0, 10, false, false, nullptr},
        {"requests only", queues(2, 0), 50, 40, true, false, nullptr},
        {"one upload", queues(0, 1), 50, 10, false, true, "Uploading one photo..."},
        {"first of two", queues(0, 2), 50, 10, false, true, "Uploading photo one of two..."},
        {"second of two", queues(0, 2, 1), 50, 10, false, true, "Uploading photo two of two..."},
        {"both", queues(1, 3, 2), 80, 40, true, true, "Uploading photo three of three..."},
        {"past the words", queues(0, 14, 12), 50, 10, false, true, "Uploading photo 13 of 14..."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        panel().update(entry.status);
        // The panel hangs from the bottom edge, 239 wide at x 1: with both parts its top is 320 −
        // 80 = 240, with nothing queued its height is 0.
        EXPECT_EQ(panel().view()->frame(), (kit::Rect{1, 320 - entry.height, 239, entry.height}));
        EXPECT_EQ(panel().uploadView()->frame().origin.y, entry.uploadY);
        EXPECT_EQ(panel().downloadView()->alpha(), entry.showsRequests ? 1 : 0);
        EXPECT_EQ(panel().downloadIndicator()->isAnimating(), entry.showsRequests);
        EXPECT_EQ(panel().uploadView()->alpha(), entry.showsUploads ? 1 : 0);
        if (entry.text) {
            EXPECT_EQ(panel().uploadField()->text(), entry.text);
        }
    }
}

TEST(TransferPanel, ProgressIsTheBatchBytesSentAndKeepsItsValueWithNothingToSend) {
    // 300 of 1200 bytes gives 300 / 1200 = 0.25.
    panel().updateProgress(bytes(300, 1200));
    EXPECT_DOUBLE_EQ(panel().uploadProgress()->progress(), 0.25);
    panel().update(queues(0, 1));
    EXPECT_DOUBLE_EQ(panel().uploadProgress()->progress(), 0.25) << "both sums 0: the bar keeps its value";
}

// staying hears both updates, heights 50 then 0; leaving hears only the first; gone is released
// before the second update, and the panel still updates the others.
TEST(TransferPanel, ObserversHearEveryUpdateUntilTheyLeaveOrAreGone) {
    auto staying = std::make_shared<PanelWatcher>();
    auto leaving = std::make_shared<PanelWatcher>();
    auto gone = std::make_shared<PanelWatcher>();
    panel().addDelegate(staying);
    panel().addDelegate(leaving);
    panel().addDelegate(gone);
    panel().update(queues(0, 1));
    panel().removeDelegate(leaving.get());
    gone.reset();
    panel().update(queues(0, 0));
    EXPECT_EQ(staying->heights, (std::vector<double>{50, 0}));
    EXPECT_EQ(leaving->heights, (std::vector<double>{50}));
}

using TransferPanelOnTheEditScreen = send_testing::SendingEditScreenTest;

// The panel is the last subview of the transition area, so panels added to the area lie beneath
// it.
TEST_F(TransferPanelOnTheEditScreen, LiesOverEveryPanelAndTheColumnScrollsClearOfIt) {
    openEditScreen();
    const auto& area = process->transitionView();
    ASSERT_EQ(panel().view()->superview(), static_cast<kit::View*>(area.get()));
    EXPECT_EQ(area->subviews().back(), panel().view()) << "panels slide in beneath it";

    panel().update(queues(1, 1));
    const auto& column = process->processView();
    // With both queues in use the column's content and scroll indicators get a bottom inset of 79;
    // the indicators keep their top inset of 64 whether the panel shows or not.
    EXPECT_EQ(column->contentInset(), (kit::EdgeInsets{.top = 0, .bottom = 79}));
    EXPECT_EQ(column->scrollIndicatorInsets(), (kit::EdgeInsets{.top = 64, .bottom = 79}));
    panel().update(queues(0, 0));
    EXPECT_EQ(column->contentInset(), (kit::EdgeInsets{}));
    EXPECT_EQ(column->scrollIndicatorInsets(), (kit::EdgeInsets{.top = 64}));
}

// Signs in to the fake Flickr, sends the current photo and a second one, and checks the panel
// counted the batch: one photo, then one of two once the second joins, then two of two.
TEST_F(TransferPanelOnTheEditScreen, CountsThePhotosOfABatchOfTwoUploadsAndClosesAfterTheLast) {
    FakeService service(testing_support::flickrService({}));
    testing_support::pointServicesAt(service);
    auto& flickr = *vltFlickr::flickr();
    // Signed in as a stored token makes it, checked by the service.
    _vltPrefs::prefs().setFlickrToken(testing_support::kToken);
    vlFlickrAuthentication::authentication()->tryTokenOrGetFrob();
    ASSERT_TRUE(testing_support::runUntil([&] { return flickr.loggedIn(); }));
    openEditScreen();
    auto watcher = std::make_shared<PanelWatcher>();
    panel().addDelegate(watcher);

    auto second = importPhoto(testing_support::makeSolidImage(200, 150, 0x336699));
    // The first send shows one photo; the second send makes the queue two, so the text changes to
    // one of two.
    flickr.sendCurrentItem(item);
    flickr.sendCurrentItem(second);
    // Waits until the screens have reported both outcomes, then until the upload queue is empty.
    ASSERT_TRUE(testing_support::runUntil([&] { return screens->outcomes.size() == 2; }));
    ASSERT_TRUE(testing_support::runUntil([] { return vlUploadManager::manager().transfers().empty(); }));

    for (const auto& outcome : screens->outcomes)
        EXPECT_FALSE(outcome.failure) << *outcome.failure;
    EXPECT_EQ(watcher->texts,
              (std::vector<std::string>{"Uploading one photo...", "Uploading photo one of two...",
                                        "Uploading photo two of two..."}));
    EXPECT_EQ(panel().view()->frame().size.height, 0) << "closed after the last upload";
    // Progress is 1 once every byte is sent and stays there after the queue empties.
    EXPECT_DOUBLE_EQ(panel().uploadProgress()->progress(), 1)
        << "every byte sent, and kept once the batch left";
}

} // namespace

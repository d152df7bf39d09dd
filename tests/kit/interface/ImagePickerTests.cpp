#include "kit/foundation/Files.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/ImagePickerController.h"
#include "kit/interface/ImageSourceFolders.h"
#include "kit/interface/Label.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kit::ImagePickerController;
using kit::ImagePickerSourceType;
using kit::Point;
using kit::Touch;
using layer_testing::Argb;
using State = ImagePickerController::ThumbnailState;

class Delegate : public kit::ImagePickerDelegate {
public:
    std::vector<std::string> picked;
    int cancels = 0;

    void didFinishPickingFile(ImagePickerController&, const std::string& path) override {
        picked.push_back(path);
    }
    void didCancel(ImagePickerController&) override { ++cancels; }
};

/// The picker's view shown in the portrait window, as the application shows it, over a folder of
/// real photos.
class ImagePickerTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window->setOrientation(kit::Window::Orientation::portrait);
        for (auto source : {ImagePickerSourceType::photoLibrary, ImagePickerSourceType::camera,
                            ImagePickerSourceType::savedPhotosAlbum})
            kit::ImageSourceFolders::shared().setFolder(source, std::nullopt);
        kit::ImageSourceFolders::shared().setFolder(ImagePickerSourceType::photoLibrary, photos.path());
    }

    std::string photo(const std::string& name) const { return photos.path() + "/" + name; }

    std::unique_ptr<ImagePickerController> showPicker() {
        auto picker = std::make_unique<ImagePickerController>(ImagePickerSourceType::photoLibrary, &delegate);
        window->addSubview(picker->view());
        return picker;
    }

    /// Runs the main loop until every thumbnail has arrived, for at most ten seconds.
    bool waitForThumbnails(const ImagePickerController& picker) {
        return kit::RunLoop::main().runUntil(
            [&, files = picker.files().size()] {
                for (std::size_t index = 0; index < files; ++index)
                    if (picker.thumbnailState(index) == State::loading)
                        return false;
                return true;
            },
            10);
    }

    /// A folder of many tiny photos, each of its own colour: red counts up with the index.
    void writeManyPhotos() {
        for (std::size_t index = 0; index < manyPhotos; ++index)
            testing_support::writeJpeg(photo(numbered(index)),
                                       testing_support::makeSolidImage(8, 8, colourOf(index)));
    }
    static std::string numbered(std::size_t index) {
        std::string digits = std::to_string(index);
        return "photo-" + std::string(3 - digits.size(), '0') + digits + ".jpg";
    }
    static std::uint32_t colourOf(std::size_t index) {
        return std::uint32_t(index) << 16 | 0x8000 | std::uint32_t(255 - index);
    }

    static std::size_t count(const ImagePickerController& picker, State state) {
        std::size_t found = 0, files = picker.files().size();
        for (std::size_t index = 0; index < files; ++index)
            found += picker.thumbnailState(index) == state ? 1 : 0;
        return found;
    }

    /// The picker's scrolling grid of thumbnails.
    static kit::ScrollView& grid(ImagePickerController& picker) {
        for (const auto& subview : picker.view()->subviews())
            if (auto scrollView = std::dynamic_pointer_cast<kit::ScrollView>(subview))
                return *scrollView;
        throw std::logic_error("the picker has no grid");
    }
    static void scrollToBottom(ImagePickerController& picker) {
        kit::ScrollView& scrollView = grid(picker);
        scrollView.setContentOffset(scrollView.maximumContentOffset());
    }

    /// The centre of the tile of files()[index], in window points, with the grid scrolled by offset.
    static Point tileCentre(std::size_t index, Point offset) {
        Point centre = tileCentre(index);
        return Point{centre.x - offset.x, centre.y - offset.y};
    }

    /// The centre of the tile of files()[index], in window points.
    static Point tileCentre(std::size_t index) {
        double pitch = ImagePickerController::tileSize + ImagePickerController::tileGap;
        return Point{ImagePickerController::tileGap + double(index % 4) * pitch + 37.5,
                     44 + ImagePickerController::tileGap + double(index / 4) * pitch + 37.5};
    }

    void tap(Point point) {
        window->handleFinger(Touch::Phase::began, 0, point);
        window->handleFinger(Touch::Phase::ended, 0, point);
    }

    /// The pixel at a window point, composited at one pixel per point.
    Argb pixelAt(Point point) {
        cairo_save(screen.cairo());
        cairo_set_operator(screen.cairo(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(screen.cairo());
        cairo_restore(screen.cairo());
        window->composite(screen.cairo(), 1);
        return screen.at(int(point.x), int(point.y));
    }

    static constexpr std::size_t manyPhotos = 200;
    testing_support::TemporaryFolder photos;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    Delegate delegate;
    layer_testing::Target screen{320, 480};
};

TEST_F(ImagePickerTest, ASourceIsAvailableWhenTheSharedFoldersHaveOneForIt) {
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::photoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));
    kit::ImageSourceFolders::shared().setFolder(ImagePickerSourceType::camera, photos.path());
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));
}

TEST_F(ImagePickerTest, ListsTheImageFilesOfTheFolderByName) {
    auto image = testing_support::makeSolidImage(16, 16, 0x3060A0);
    testing_support::writeJpeg(photo("b.jpg"), image);
    testing_support::writeJpeg(photo("a.JPG"), image);
    testing_support::writePng(photo("c.png"), image);
    testing_support::writeJpeg(photo("d.Jpeg"), image);
    testing_support::writeJpeg(photo("jpg"), image);
    ASSERT_TRUE(kit::writeFileAtomically(photo("notes.txt"), kit::Bytes{'h', 'i'}));
    ASSERT_TRUE(kit::createDirectory(photo("album.jpg")));
    testing_support::writeJpeg(photo("album.jpg") + "/inside.jpg", image);

    ImagePickerController picker(ImagePickerSourceType::photoLibrary, &delegate);
    EXPECT_EQ(picker.files(),
              (std::vector<std::string>{photo("a.JPG"), photo("b.jpg"), photo("c.png"), photo("d.Jpeg")}));
    EXPECT_EQ(picker.sourceType(), ImagePickerSourceType::photoLibrary);
}

TEST_F(ImagePickerTest, ThumbnailsArriveFromTheWorkerCroppedToTheMiddle) {
    testing_support::writeJpeg(photo("1-red.jpg"), testing_support::makeSolidImage(300, 200, 0xE01010));
    // Twice as wide as high: the tile shows the middle half across and all of it down.
    testing_support::writeJpeg(photo("2-wide.jpg"), testing_support::makeCoordinateImage(800, 400));
    testing_support::writePng(photo("3-blue.png"), testing_support::makeSolidImage(100, 300, 0x1010E0));
    auto picker = showPicker();

    // Completions arrive through the main loop, so nothing is ready before it runs.
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_EQ(picker->thumbnailState(index), State::loading);
    Argb placeholder = pixelAt(tileCentre(0));
    EXPECT_NEAR(placeholder.red, placeholder.blue, 10) << "grey while decoding: " << placeholder;

    ASSERT_TRUE(waitForThumbnails(*picker));
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_EQ(picker->thumbnailState(index), State::ready);
    Argb red = pixelAt(tileCentre(0));
    EXPECT_GT(red.red, 200);
    EXPECT_LT(red.blue, 50);
    Argb blue = pixelAt(tileCentre(2));
    EXPECT_GT(blue.blue, 200);
    EXPECT_LT(blue.red, 50);

    // Red grows with x and green with y across the photo.
    Point centre = tileCentre(1);
    Argb left = pixelAt({centre.x - 35, centre.y}), right = pixelAt({centre.x + 35, centre.y});
    EXPECT_NEAR(left.red, 68, 14) << "starts a quarter of the way in, not at the edge";
    EXPECT_NEAR(right.red, 187, 14) << "ends three quarters of the way across";
    Argb top = pixelAt({centre.x, centre.y - 35}), bottom = pixelAt({centre.x, centre.y + 35});
    EXPECT_LT(top.green, 20) << "all of the height";
    EXPECT_GT(bottom.green, 235);
}

TEST_F(ImagePickerTest, TappingATilePicksItsFileAndCancelCancels) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        testing_support::writeJpeg(photo(name), testing_support::makeCoordinateImage(120, 90));
    auto picker = showPicker();
    ASSERT_TRUE(waitForThumbnails(*picker));
    window->layoutIfNeeded();

    tap(tileCentre(4));
    tap(tileCentre(1));
    EXPECT_EQ(delegate.picked, (std::vector<std::string>{photo("e.jpg"), photo("b.jpg")}));

    delegate.picked.clear();
    tap(tileCentre(6));                             // past the last tile
    tap({tileCentre(0).x + 39.5, tileCentre(0).y}); // in the gap between two tiles
    Point from = tileCentre(0);
    window->handleFinger(Touch::Phase::began, 0, from);
    window->handleFinger(Touch::Phase::moved, 0, {from.x, from.y + 30});
    window->handleFinger(Touch::Phase::ended, 0, {from.x, from.y + 30});
    advance(1);
    EXPECT_TRUE(delegate.picked.empty()) << "a drag scrolls rather than picks";

    tap({290, 22}); // the Cancel button, at the right of the bar
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_TRUE(delegate.picked.empty());
}

TEST_F(ImagePickerTest, APhotoThatDoesNotDecodeShowsACrossAndIsRefused) {
    testing_support::writeJpeg(photo("a-good.jpg"), testing_support::makeSolidImage(200, 200, 0x20C020));
    kit::Bytes whole =
        testing_support::writeJpeg(photo("b-cut.jpg"), testing_support::makeCoordinateImage(400, 300));
    ASSERT_TRUE(kit::writeFileAtomically(photo("b-cut.jpg"), whole.data(), whole.size() / 3));
    ASSERT_TRUE(kit::writeFileAtomically(photo("c-text.png"),
                                         kit::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}));
    testing_support::LogCapture log;
    auto picker = showPicker();
    ASSERT_TRUE(waitForThumbnails(*picker));
    window->layoutIfNeeded();

    EXPECT_EQ(picker->thumbnailState(0), State::ready);
    for (std::size_t bad : {1u, 2u}) {
        SCOPED_TRACE(picker->files()[bad]);
        EXPECT_EQ(picker->thumbnailState(bad), State::failed);
        Argb corner = pixelAt({tileCentre(bad).x - 30, tileCentre(bad).y - 30});
        EXPECT_LT(corner.red, 80) << "a dark tile: " << corner;
        Argb cross = pixelAt(tileCentre(bad));
        EXPECT_GT(cross.red, corner.red + 60) << "with a cross in the middle: " << cross;
        tap(tileCentre(bad));
        EXPECT_TRUE(log.contains("refused " + picker->files()[bad]));
    }
    EXPECT_TRUE(delegate.picked.empty());
    tap(tileCentre(0));
    EXPECT_EQ(delegate.picked, std::vector<std::string>{photo("a-good.jpg")});
}

TEST_F(ImagePickerTest, PickTakesAnyPhotoAndRefusesWhatDoesNotDecode) {
    testing_support::TemporaryFolder elsewhere;
    std::string outside = elsewhere.path() + "/outside.png";
    testing_support::writePng(outside, testing_support::makeSolidImage(40, 30, 0x808080));
    kit::Bytes whole =
        testing_support::writeJpeg(photo("whole.jpg"), testing_support::makeCoordinateImage(300, 200));
    ASSERT_TRUE(kit::writeFileAtomically(photo("cut.jpg"), whole.data(), whole.size() / 2));
    ASSERT_TRUE(kit::writeFileAtomically(photo("random.jpg"), kit::Bytes(500, 0x5A)));
    ASSERT_TRUE(kit::createDirectory(photo("folder.jpg")));
    ImagePickerController picker(ImagePickerSourceType::photoLibrary, &delegate);

    ASSERT_TRUE(picker.pick(outside)) << "shown or not";
    EXPECT_EQ(delegate.picked, std::vector<std::string>{outside});

    for (const std::string& bad :
         {photo("missing.jpg"), photo("cut.jpg"), photo("random.jpg"), photo("folder.jpg")}) {
        SCOPED_TRACE(bad);
        testing_support::LogCapture log;
        kit::Result<void> picked = picker.pick(bad);
        ASSERT_FALSE(picked);
        EXPECT_NE(picked.error().message.find(bad), std::string::npos) << picked.error().message;
        EXPECT_TRUE(log.contains(bad));
    }
    EXPECT_EQ(delegate.picked.size(), 1u) << "no pick for what was refused";
}

TEST_F(ImagePickerTest, APickerDestroyedWhileDecodingLeavesItsViewHarmless) {
    for (int index = 0; index < 12; ++index)
        testing_support::writeJpeg(photo("photo" + std::to_string(index) + ".jpg"),
                                   testing_support::makeCoordinateImage(1200, 900));
    auto picker = showPicker();
    std::shared_ptr<kit::View> view = picker->view();
    // Once the first thumbnail is in, the worker is busy with the next ones and has likely posted more.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return picker->thumbnailState(0) == State::ready; }, 10));
    ASSERT_EQ(picker->thumbnailState(11), State::loading);
    picker.reset();
    // Whatever the worker finished was posted; running it now must leave the view alone.
    kit::RunLoop::main().runUntil([] { return false; }, 0.2);
    runDueWork();
    window->layoutIfNeeded();
    tap(tileCentre(0));
    tap({290, 22});
    EXPECT_TRUE(delegate.picked.empty());
    EXPECT_EQ(delegate.cancels, 0);
    Argb tile = pixelAt(tileCentre(11));
    EXPECT_NEAR(tile.red, tile.blue, 10) << "the last tile still shows the placeholder: " << tile;
    view->removeFromSuperview();
}

TEST_F(ImagePickerTest, ALargeFolderDecodesOnlyTheRowsNearTheScreen) {
    writeManyPhotos();
    ImagePickerController unshown(ImagePickerSourceType::photoLibrary, &delegate);
    EXPECT_EQ(unshown.thumbnailState(0), State::idle) << "nothing decodes before the view is made";
    auto picker = showPicker();
    ASSERT_TRUE(waitForThumbnails(*picker));
    window->layoutIfNeeded();

    std::size_t ready = count(*picker, State::ready);
    EXPECT_LT(ready, manyPhotos / 2) << "only the first screens";
    EXPECT_EQ(count(*picker, State::idle), manyPhotos - ready);
    for (std::size_t index = 0; index < 24; ++index)
        EXPECT_EQ(picker->thumbnailState(index), State::ready) << "on screen: " << index;
    EXPECT_EQ(picker->thumbnailState(24 * 2), State::ready) << "two screens down";
    EXPECT_EQ(picker->thumbnailState(manyPhotos - 1), State::idle);
    EXPECT_LT(grid(*picker).subviews().size(), 40u) << "tile views for the rows on screen only";

    Argb shown = pixelAt(tileCentre(19));
    EXPECT_NEAR(shown.red, 19, 6) << shown;
    EXPECT_NEAR(shown.blue, 255 - 19, 6) << shown;
}

TEST_F(ImagePickerTest, ScrollingDecodesTheRowsThatComeNearAndLetsGoOfThoseFarAway) {
    writeManyPhotos();
    auto picker = showPicker();
    ASSERT_TRUE(waitForThumbnails(*picker));

    scrollToBottom(*picker);
    ASSERT_TRUE(waitForThumbnails(*picker));
    window->layoutIfNeeded();
    Point offset = grid(*picker).contentOffset();
    for (std::size_t index : {0u, 10u, 40u})
        EXPECT_EQ(picker->thumbnailState(index), State::idle) << "let go of " << index;
    for (std::size_t index = manyPhotos - 24; index < manyPhotos; ++index)
        EXPECT_EQ(picker->thumbnailState(index), State::ready) << "on screen: " << index;
    EXPECT_LT(count(*picker, State::ready), manyPhotos / 2);
    EXPECT_LT(grid(*picker).subviews().size(), 40u);
    for (std::size_t index : {manyPhotos - 1, manyPhotos - 20}) {
        SCOPED_TRACE(index);
        Argb shown = pixelAt(tileCentre(index, offset));
        EXPECT_NEAR(shown.red, int(index), 6) << "a reused tile shows its own file: " << shown;
        EXPECT_NEAR(shown.blue, 255 - int(index), 6) << shown;
    }

    grid(*picker).setContentOffset(Point{0, 0});
    ASSERT_TRUE(waitForThumbnails(*picker));
    EXPECT_EQ(picker->thumbnailState(0), State::ready) << "decoded again on the way back";
    EXPECT_EQ(picker->thumbnailState(manyPhotos - 1), State::idle);
    EXPECT_LT(count(*picker, State::ready), manyPhotos / 2);
}

TEST_F(ImagePickerTest, TappingATileAfterScrollingPicksItsFile) {
    writeManyPhotos();
    auto picker = showPicker();
    ASSERT_TRUE(waitForThumbnails(*picker));
    scrollToBottom(*picker);
    window->layoutIfNeeded();
    Point offset = grid(*picker).contentOffset();

    // Taps need no thumbnail: these may still be decoding.
    tap(tileCentre(manyPhotos - 2, offset));
    tap(tileCentre(manyPhotos - 9, offset));
    EXPECT_EQ(delegate.picked,
              (std::vector<std::string>{photo(numbered(manyPhotos - 2)), photo(numbered(manyPhotos - 9))}));
    ASSERT_TRUE(waitForThumbnails(*picker));
    tap({290, 22});
    EXPECT_EQ(delegate.cancels, 1);
}

TEST_F(ImagePickerTest, APickerDestroyedMidScrollLeavesItsGridHarmless) {
    writeManyPhotos();
    auto picker = showPicker();
    std::shared_ptr<kit::View> view = picker->view();
    kit::ScrollView& scrollView = grid(*picker);
    scrollView.setContentOffset(Point{0, 1500});
    kit::RunLoop::main().runOnce(0);
    scrollToBottom(*picker);
    picker.reset();

    kit::RunLoop::main().runUntil([] { return false; }, 0.2);
    runDueWork();
    scrollView.setContentOffset(Point{0, 0});
    window->layoutIfNeeded();
    tap(tileCentre(0));
    EXPECT_TRUE(delegate.picked.empty());
    Argb tile = pixelAt(tileCentre(0));
    EXPECT_NEAR(tile.red, tile.blue, 10) << "the grid no longer follows the scrolling: " << tile;
    view->removeFromSuperview();
}

TEST_F(ImagePickerTest, TheDelegateMayTakeThePickerDownWhenTold) {
    testing_support::writeJpeg(photo("a.jpg"), testing_support::makeSolidImage(100, 100, 0xC0C000));
    // As the application does: the view leaves the window and the picker goes, inside the call.
    class Owner : public kit::ImagePickerDelegate {
    public:
        std::unique_ptr<ImagePickerController> picker;
        std::vector<std::string> heard;

        void didFinishPickingFile(ImagePickerController&, const std::string& path) override {
            takeDown();
            heard.push_back("picked " + path);
        }
        void didCancel(ImagePickerController&) override {
            takeDown();
            heard.push_back("cancelled");
        }

    private:
        void takeDown() {
            picker->view()->removeFromSuperview();
            picker.reset();
        }
    };
    Owner owner;
    std::size_t windowViews = window->subviews().size();
    for (Point where : {tileCentre(0), Point{290, 22}}) {
        owner.picker = std::make_unique<ImagePickerController>(ImagePickerSourceType::photoLibrary, &owner);
        window->addSubview(owner.picker->view());
        ASSERT_TRUE(waitForThumbnails(*owner.picker));
        window->layoutIfNeeded();
        tap(where);
        EXPECT_FALSE(owner.picker);
        EXPECT_EQ(window->subviews().size(), windowViews) << "the picker's view left the window";
    }
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"picked " + photo("a.jpg"), "cancelled"}));
}

TEST_F(ImagePickerTest, TheBarNamesTheSourceAndAnEmptyFolderSaysSo) {
    kit::ImageSourceFolders::shared().setFolder(ImagePickerSourceType::camera, photos.path());
    ImagePickerController picker(ImagePickerSourceType::camera, &delegate);
    ASSERT_TRUE(picker.view());
    EXPECT_DOUBLE_EQ(picker.view()->frame().size.width, 320);
    EXPECT_DOUBLE_EQ(picker.view()->frame().size.height, 480);
    std::vector<std::string> texts;
    std::function<void(const kit::View&)> collect = [&](const kit::View& view) {
        if (auto label = dynamic_cast<const kit::Label*>(&view); label && !label->isHidden())
            texts.push_back(label->text());
        for (const auto& subview : view.subviews())
            collect(*subview);
    };
    picker.view()->layoutIfNeeded();
    collect(*picker.view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Camera"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "No Photos"), texts.end());
}

} // namespace

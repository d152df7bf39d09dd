/*
 * Tests the album options controller without a window. Each test shows an album by making it the
 * item controller's album and calling viewDidAppear, then reads the data source's sections. Row
 * actions are triggered through perform with an action name. A recording host stands in for the
 * browser, counting item-change notices and keeping the last title. The fixture adds a four-photo
 * album named Trips beside the main album.
 */
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltTrash.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"
#include "ui/vlItemController.h"
#include "ui/vltAlbumOptions.h"

#include <gtest/gtest.h>

namespace {

class AlbumOptionsTest : public testing::Test {
protected:
    // Each of the four items is made from its own call on the same 30 by 20 solid image. value()
    // presumes the item was made.
    void SetUp() override {
        trips->setName("Trips");
        for (int n = 0; n < 4; ++n)
            trips->addItem(vltItem::itemWithImage(testing_support::makeSolidImage(30, 20, 0x406080)).value());
        controller.addAlbum(trips);
        // The host is set before any show, so titles and notices reach it.
        options->setHost(host);
    }

    /// Shows the album's options and answers the names of the sections shown.
    std::vector<std::string> show(const vltAlbumPtr& album) {
        // The album must be set before viewDidAppear, which builds the sections for it.
        vlItemController::controller().setAlbum(album);
        options->viewDidAppear(false);
        std::vector<std::string> names;
        for (const auto& section : options->dataSource().sections())
            names.push_back(section->name());
        return names;
    }

    // Returns the first section with the name, or null when it is absent.
    vltTableSectionPtr sectionNamed(const std::string& name) {
        for (const auto& section : options->dataSource().sections())
            if (section->name() == name)
                return section;
        return nullptr;
    }

    // Counts albumItemsChanged calls and keeps the latest title for the tests to read.
    struct RecordingHost : vltAlbumOptionsHost {
        void albumItemsChanged() override { ++layouts; }
        void setAlbumTitle(const std::string& name) override { title = name; }
        int layouts = 0;
        std::string title;
    };

    // Members start in declaration order, so the temporary home exists before the controller, the
    // album and the options are fetched.
    testing_support::TemporaryHome home;
    vltAlbumController& controller = vltAlbumController::controller();
    vltAlbumPtr trips = vltAlbum::album();
    std::shared_ptr<vltAlbumOptions> options = vltAlbumOptions::controller();
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

} // namespace

TEST_F(AlbumOptionsTest, TheMainAlbumCannotBeDeletedAndOtherAlbumsCan) {
    // The main album's options lack the delete section.
    EXPECT_EQ(show(controller.mainAlbum()), (std::vector<std::string>{"Name", "Primary Album"}));
    EXPECT_EQ(host->title, "Main Album");
    EXPECT_EQ(show(trips), (std::vector<std::string>{"Name", "Primary Album", "Delete Entire Album"}));
    EXPECT_EQ(host->title, "Trips");
    EXPECT_EQ(sectionNamed("Name")->items().at(0)->name(), "Trips");
}

TEST_F(AlbumOptionsTest, OnlyTheOtherAlbumsOfferToBecomePrimary) {
    show(controller.mainAlbum());
    // This row is fetched once and read after later show calls. The test expects that same row
    // object to switch between text and button.
    auto primaryRow = sectionNamed("Primary Album")->items().at(1);
    EXPECT_EQ(primaryRow->type(), vltTableItem::textRow);
    EXPECT_EQ(primaryRow->text(), vltAlbumOptions::primarySentence);

    show(trips);
    EXPECT_EQ(primaryRow->type(), vltTableItem::buttonRow);
    EXPECT_EQ(primaryRow->buttonName(), "Make Primary");
    // perform must answer true before its effects are checked.
    ASSERT_TRUE(options->perform("makeAlbumPrimary:", primaryRow));
    EXPECT_EQ(controller.primaryAlbum(), trips);
    EXPECT_EQ(primaryRow->type(), vltTableItem::textRow);
    EXPECT_FALSE(controller.mainAlbum()->primary());
    show(controller.mainAlbum());
    EXPECT_EQ(primaryRow->type(), vltTableItem::buttonRow);
}

TEST_F(AlbumOptionsTest, PhotosInTheTrashCanBeRestoredFromTheAlbumsOptions) {
    EXPECT_FALSE(sectionNamed("Restore Deleted Photos")) << "nothing in the trash";
    // Each photo is passed as the element of the album's list that the move takes out.
    vltTrash::trash()->addItem(trips->items().at(0));
    show(trips);
    auto restore = sectionNamed("Restore Deleted Photos");
    ASSERT_TRUE(restore);
    // The sentence counts only the trashed photos that came from this album.
    EXPECT_EQ(restore->items().at(0)->text(), "One photo from this album is in the trash.");
    vltTrash::trash()->addItem(trips->items().at(0));
    vltTrash::trash()->addItem(trips->items().at(0));
    show(trips);
    // The section fetched earlier now reads three, after the two further trashings and a new show.
    EXPECT_EQ(restore->items().at(0)->text(), "Three photos from this album are in the trash.");

    // Row 1 of the restore section carries the restore action. All three photos return, and the
    // host hears of it once.
    ASSERT_TRUE(options->perform("restoreItems:", restore->items().at(1)));
    EXPECT_EQ(trips->items().size(), 4u);
    EXPECT_EQ(host->layouts, 1);
    EXPECT_FALSE(sectionNamed("Restore Deleted Photos"));
}

// Counts up to twelve are written in words, and larger counts in digits.
TEST_F(AlbumOptionsTest, TheCountSentenceSpellsSmallNumbers) {
    struct Case {
        int count;
        const char* sentence;
    };
    const Case cases[] = {{1, "One photo from this album is in the trash."},
                          {2, "Two photos from this album are in the trash."},
                          {12, "Twelve photos from this album are in the trash."},
                          {15, "15 photos from this album are in the trash."}};
    for (const auto& c : cases)
        EXPECT_EQ(vltAlbumOptions::deletedPhotosSentence(c.count), c.sentence);
}

// The album is marked as in the trash, and all four of its photos are moved there with it.
TEST_F(AlbumOptionsTest, DeletingSendsTheAlbumAndItsPhotosToTheTrash) {
    show(trips);
    ASSERT_TRUE(options->perform("deleteAlbum:", sectionNamed("Delete Entire Album")->items().at(0)));
    EXPECT_TRUE(trips->inTrash());
    EXPECT_EQ(trips->deletedItems().size(), 4u);
    EXPECT_EQ(vltTrash::trash()->items().size(), 4u);
}

/*
 * Exercises the send targets through the SharingTest fixture, which gives each test a fresh home
 * and pictures folder and records every delegate call in screens. Tests change stored preferences
 * and read back each target's settings text, row name and row picture. Sending tests import a
 * photo, hand it to the iPhone target, then run the main loop until screens holds the expected
 * number of outcomes, and check either the saved JPEG or the failure reason.
 */
#include "kit/foundation/Files.h"
#include "net/vlFakeUpload.h"
#include "sharing/vltFacebook.h"
#include "sharing/vltFlickr.h"
#include "sharing/vltTumblr.h"
#include "sharing/vltiPhoneTarget.h"
#include "tests/sharing/SharingSupport.h"

using namespace testing_support;

using SendTargetTests = SharingTest;

TEST_F(SendTargetTests, SettingsSectionSaysWhoIsSignedIn) {
    auto& prefs = _vltPrefs::prefs();
    auto& tumblr = *vltTumblr::tumblr();
    auto& flickr = *vltFlickr::flickr();
    // The fresh home stores no credentials, so Tumblr has no status text yet.
    EXPECT_FALSE(tumblr.settingsStatusText());
    EXPECT_EQ(tumblr.settingsButtonTitle(), "Sign In");

    prefs.setTumblrEmail("me@example.org");
    prefs.setTumblrPass("secret");
    EXPECT_EQ(tumblr.settingsStatusText(), "You\u2019re currently signed into Tumblr as me@example.org.");
    EXPECT_EQ(tumblr.settingsButtonTitle(), "Sign Out");

    prefs.setFlickrToken("token");
    // Only a token is stored for Flickr, so the status sentence names no account.
    EXPECT_EQ(flickr.settingsStatusText(), "You\u2019re currently signed into Flickr.") << "no name known";

    // Logging out has to clear both stored credentials and report the change to the delegate,
    // which screens counts in settingsChanges.
    tumblr.logout(); // the settings' Sign Out
    EXPECT_FALSE(prefs.tumblrEmail());
    EXPECT_FALSE(prefs.tumblrPass());
    EXPECT_EQ(tumblr.settingsButtonTitle(), "Sign In");
    EXPECT_GE(screens->settingsChanges, 1);
}

TEST_F(SendTargetTests, TargetsKeepTheirNamesAndRowPictures) {
    EXPECT_EQ(vltFlickr::flickr()->name(), "Flickr");
    EXPECT_DOUBLE_EQ(vltFlickr::flickr()->tableCellGlossOpacity(), 0.7);
    EXPECT_EQ(vltFacebook::facebook()->tableCellImageName(), "facebook.png");
    EXPECT_DOUBLE_EQ(vltTumblr::tumblr()->tableCellGlossOpacity(), 0.15);
    auto& iPhone = *vltiPhoneTarget::iPhone();
    EXPECT_EQ(iPhone.name(), "iPhone");
    EXPECT_EQ(iPhone.tableCellImageName(), "iphonetarget.png");
    // The row picture follows the stored device model, while the name stays "iPhone".
    _vltPrefs::prefs().setDeviceModel("iPod touch");
    EXPECT_EQ(iPhone.tableCellImageName(), "ipodtarget.png");
    EXPECT_EQ(iPhone.name(), "iPhone");
}

TEST_F(SendTargetTests, SavedPhotosTargetWritesTheRenderedPhotoIntoTheAlbum) {
    auto& iPhone = *vltiPhoneTarget::iPhone();
    // The iPhone target is signed in with no credentials stored.
    EXPECT_TRUE(iPhone.loggedIn());
    auto item = importPhoto(1600, 1200);
    ASSERT_TRUE(item);

    iPhone.sendCurrentItem(item);
    ASSERT_TRUE(waitForOutcomes());
    ASSERT_FALSE(screens->outcomes[0].failure) << *screens->outcomes[0].failure;
    std::string album = pictures.path() + "/Saved Photos";
    auto saved = kit::decodeImageFile(album + "/IMG_0001.jpg");
    ASSERT_TRUE(saved) << saved.error().describe();
    // The 1600×1200 source comes out at 1000×750: the same 4:3 shape, with the long side at 1000.
    EXPECT_EQ(saved.value()->size(), (kit::Size{1000, 750}));

    // A file where the album folder should be: the photo cannot be saved, and the user hears why.
    ASSERT_TRUE(kit::removeTree(album));
    // A plain file now takes the album folder's name, so saving must fail, and the failure text
    // must contain the album path.
    ASSERT_TRUE(kit::writeFileAtomically(album, kit::Bytes{'x'}));
    iPhone.sendCurrentItem(item);
    ASSERT_TRUE(waitForOutcomes(2));
    ASSERT_TRUE(screens->outcomes[1].failure) << "a photo that is not in the album was not saved";
    EXPECT_NE(screens->outcomes[1].failure->find(album), std::string::npos) << *screens->outcomes[1].failure;
}

TEST_F(SendTargetTests, PhotoThatCannotBeRenderedIsReportedNotSent) {
    auto item = importPhoto(300, 200);
    ASSERT_TRUE(item);
    // The imported image file is replaced by bytes that are not a JPEG, so the send fails while
    // rendering, before anything is written.
    ASSERT_TRUE(kit::removeTree(item->imagePath()));
    ASSERT_TRUE(
        kit::writeFileAtomically(item->imagePath(), kit::Bytes{'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}));

    vltiPhoneTarget::iPhone()->sendCurrentItem(item);
    ASSERT_TRUE(waitForOutcomes());
    ASSERT_TRUE(screens->outcomes[0].failure);
    EXPECT_EQ(*screens->outcomes[0].failure, "the photo could not be rendered");
}

/*
 * Checks the preferences store behind _vltPrefs::prefs(), the advertising captions and the cached
 * folder paths, each test inside a fresh temporary home so the store starts empty. Several tests
 * read the same plist file through a separate kit::Defaults to see exactly what was written.
 * Others plant malformed values through kit::Defaults::standard() and expect the typed getters to
 * read them as zero or nothing.
 */
#include "core/VelarinRozov.h"
#include "core/_vltPrefs.h"
#include "kit/foundation/Defaults.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::TemporaryHome;

TEST(Prefs, EmptyStoreReadsZeroCountersAndNoCredentials) {
    TemporaryHome home;
    auto& prefs = _vltPrefs::prefs();
    EXPECT_EQ(prefs.albumID(), 0);
    EXPECT_EQ(prefs.itemID(), 0);
    // Credentials are optional values, absent rather than empty in a new store.
    EXPECT_FALSE(prefs.flickrToken());
    EXPECT_FALSE(prefs.flickrName());
    EXPECT_FALSE(prefs.tumblrEmail());
    EXPECT_FALSE(prefs.tumblrPass());
    EXPECT_FALSE(prefs.facebookSession());
    EXPECT_FALSE(prefs.facebookSessionSecret());
    EXPECT_FALSE(prefs.facebookUID());
    EXPECT_FALSE(prefs.facebookName());
    EXPECT_FALSE(prefs.facebookExpiryDate());
    EXPECT_FALSE(prefs.cookies());
}

TEST(Prefs, ValuesAreWrittenThroughAtOnceWithPrivateMode) {
    TemporaryHome home;
    auto& prefs = _vltPrefs::prefs();
    prefs.setItemID(41);
    prefs.setFlickrToken("secret-token");
    prefs.setFacebookExpiryDate(kit::PlistDate{1234.5});

    // A second store on the same file sees what the first wrote, without any flush.
    kit::Defaults reread(home.library() + "/Preferences/velarin-touch.plist");
    EXPECT_EQ(reread.valueForKey("itemID").asInteger(), 41);
    EXPECT_EQ(*reread.valueForKey("flickrToken").asString(), "secret-token");
    // The date is kept as seconds since 2001, and the reread store gives back the same 1234.5.
    EXPECT_EQ(reread.valueForKey("facebookExpiryDate").asDate()->secondsSince2001, 1234.5);

    struct stat info {};
    ASSERT_EQ(::stat(reread.path().c_str(), &info), 0);
    // Permission bits 0600 leave the file readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Prefs, ClearingACredentialRemovesIt) {
    TemporaryHome home;
    auto& prefs = _vltPrefs::prefs();
    prefs.setTumblrPass("hunter2");
    // Setting std::nullopt removes the stored value instead of storing an empty one.
    prefs.setTumblrPass(std::nullopt);
    EXPECT_FALSE(prefs.tumblrPass());
}

TEST(Prefs, CounterOfAnotherTypeReadsZero) {
    TemporaryHome home;
    (void)kit::Defaults::standard().setValue("albumID", "seven");
    EXPECT_EQ(_vltPrefs::prefs().albumID(), 0);
}

TEST(Prefs, AdvertiseCannotBeTurnedOffAndDebugIsOff) {
    TemporaryHome home;
    auto& prefs = _vltPrefs::prefs();
    // The setter leaves advertise reading true.
    prefs.setAdvertise(false);
    EXPECT_TRUE(prefs.advertise());
    EXPECT_FALSE(prefs.debug());
}

TEST(Prefs, CookiesRoundTripThroughAnXmlFile) {
    TemporaryHome home;
    auto& prefs = _vltPrefs::prefs();
    // Cookies live in their own file under the home's Library/Cookies, not in the preferences
    // plist.
    EXPECT_EQ(prefs.cookiesPath(), home.library() + "/Cookies/Cookies.plist");

    kit::PlistArray cookies = {kit::PlistDictionary{{"Name", "session"}, {"Domain", ".example.org"}},
                               kit::PlistDictionary{{"Name", "cookie2"}, {"Path", "/"}}};
    prefs.setCookies(cookies);
    ASSERT_TRUE(prefs.cookies());
    EXPECT_EQ(*prefs.cookies(), cookies);

    auto bytes = kit::readFile(prefs.cookiesPath());
    ASSERT_TRUE(bytes);
    std::string text(bytes.value().begin(), bytes.value().end());
    // The cookie file is written as an XML plist, so its text holds an XML declaration.
    EXPECT_NE(text.find("<?xml"), std::string::npos);
}

TEST(Prefs, CorruptCookieFileReadsAsNothing) {
    TemporaryHome home;
    auto& prefs = _vltPrefs::prefs();
    ASSERT_TRUE(kit::createDirectories(home.library() + "/Cookies"));
    // The Cookies folder must exist before the atomic write; three bytes of a cut-off plist then
    // read as no cookies.
    ASSERT_TRUE(kit::writeFileAtomically(prefs.cookiesPath(), kit::Bytes{'<', 'p', 'l'}));
    EXPECT_FALSE(prefs.cookies());
}

TEST(Prefs, TheWindowFrameIsKeptAcrossStarts) {
    TemporaryHome home;
    EXPECT_FALSE(_vltPrefs::prefs().windowFrame()) << "a first start has none";
    // A negative x is kept as it is; the frame is stored as a dictionary with the integer keys x,
    // y, width and height.
    const _vltPrefs::WindowFrame frame{-1200, 45, 1296, 864};
    _vltPrefs::prefs().setWindowFrame(frame);

    kit::Defaults reread(home.library() + "/Preferences/velarin-touch.plist");
    const kit::PlistValue stored = reread.valueForKey("windowFrame");
    ASSERT_TRUE(stored.find("x") && stored.find("height"));
    EXPECT_EQ(stored.find("x")->asInteger(), -1200);
    EXPECT_EQ(stored.find("height")->asInteger(), 864);
    EXPECT_EQ(_vltPrefs::prefs().windowFrame(), frame);
}

TEST(Prefs, AWindowFrameThatIsNoFrameReadsAsNone) {
    TemporaryHome home;
    const kit::PlistDictionary whole = {{"x", 10}, {"y", 20}, {"width", 960}, {"height", 640}};
    // changed and without each copy the valid frame and alter one key, so every case differs from
    // it in exactly one way.
    auto changed = [&whole](const char* key, kit::PlistValue value) {
        kit::PlistDictionary frame = whole;
        frame[key] = std::move(value);
        return kit::PlistValue(frame);
    };
    auto without = [&whole](const char* key) {
        kit::PlistDictionary frame = whole;
        frame.erase(key);
        return kit::PlistValue(frame);
    };
    // Every stored value here is rejected: the string form, a missing key, a number written as
    // text, a fraction, 2^40 (too large for an int), a zero width and a negative height.
    const struct {
        const char* name;
        kit::PlistValue stored;
    } cases[] = {
        {"a string", "{{10, 20}, {960, 640}}"},
        {"a number missing", without("y")},
        {"a number as text", changed("width", "960")},
        {"a fraction", changed("x", 10.5)},
        {"beyond an int", changed("x", std::int64_t(1) << 40)},
        {"no width", changed("width", 0)},
        {"a negative height", changed("height", -640)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(kit::Defaults::standard().setValue("windowFrame", c.stored)) << c.name;
        EXPECT_FALSE(_vltPrefs::prefs().windowFrame()) << c.name;
    }
    // The untouched dictionary reads back, which shows each case failed only because of its one
    // change.
    ASSERT_TRUE(kit::Defaults::standard().setValue("windowFrame", whole));
    EXPECT_EQ(_vltPrefs::prefs().windowFrame(), (_vltPrefs::WindowFrame{10, 20, 960, 640}));
}

TEST(Captions, NameTheProductPageAndTheDeviceModel) {
    TemporaryHome home;
    _vltPrefs::prefs().setDeviceModel("ThinkPad");
    // Both captions end with the stored device model; the HTML one links the product page, and the
    // plain one puts it in parentheses.
    std::string html = VelarinRozov::advertisingCaption();
    std::string plain = VelarinRozov::advertisingCaptionWithoutHTML();
    EXPECT_EQ(html, std::string("Uploaded with <a href=\"") + VelarinRozov::productPage +
                        "\">Velarin touch</a> from my ThinkPad.");
    EXPECT_EQ(plain, std::string("Uploaded with Velarin touch (") + VelarinRozov::productPage +
                         ") from my ThinkPad.");
    EXPECT_NE(std::string(VelarinRozov::productPage).find("/rozov/"), std::string::npos);
}

TEST(Paths, DocumentsPathIsCachedAndInsideTheHome) {
    TemporaryHome home;
    const std::string& first = VelarinRozov::documentsDirectory();
    // Comparing addresses checks that each call returns the same cached string rather than a new
    // one.
    EXPECT_EQ(&first, &VelarinRozov::documentsDirectory());
    EXPECT_EQ(first, home.documents());
    EXPECT_EQ(VelarinRozov::libraryDirectory(), home.library());
}

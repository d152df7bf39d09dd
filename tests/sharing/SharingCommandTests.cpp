#include "kit/foundation/Files.h"
#include "tests/sharing/FakeFacebook.h"
#include "tests/sharing/FakeFlickr.h"
#include "tests/support/ProgramRun.h"

#include <sys/stat.h>

using namespace testing_support;

namespace {

/// The command line companion, run without a desktop (no browser is opened), input given on its standard
/// input.
ProgramOutcome velarin(const std::string& arguments, const std::string& input = "") {
    // Running through env -u removes DISPLAY and WAYLAND_DISPLAY from the child's environment, so
    // the program prints addresses instead of opening a browser.
    return runProgram(VELARIN_CLI, arguments, "env -u DISPLAY -u WAYLAND_DISPLAY", input);
}

class SharingCommandTests : public ::testing::Test {
protected:
    // The variable is set before the import so that every child process inherits the same pictures
    // folder; a failed import stops the test right here.
    void SetUp() override {
        ::setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
        writeJpeg(photos.path() + "/photo.jpg", makeCoordinateImage(1600, 1200));
        auto imported = velarin("import " + shellQuoted(photos.path() + "/photo.jpg"));
        ASSERT_EQ(imported.status, 0) << imported.err;
    }
    void TearDown() override { ::unsetenv("XDG_PICTURES_DIR"); }

    // Both the web and API hosts must point at the fake service. An ASSERT in this helper ends
    // only the helper, not the calling test.
    void pointFlickrAt(const FakeService& service) {
        for (const char* key : {"flickrWebHost", "flickrAPIHost"})
            ASSERT_EQ(velarin(std::string("config ") + key + " " + service.base()).status, 0);
    }

    TemporaryHome home;
    TemporaryFolder pictures;
    TemporaryFolder photos;
};

} // namespace

TEST_F(SharingCommandTests, ConfigPrintsChangesAndRestoresSettings) {
    auto listed = velarin("config");
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Each listed setting is printed as its name, a tab and its value, with defaults shown when
    // nothing was set.
    EXPECT_NE(listed.out.find("flickrWebHost\thttps://www.flickr.com\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("tumblrHost\thttps://www.tumblr.com\n"), std::string::npos);

    EXPECT_EQ(velarin("config flickrAPIHost http://127.0.0.1:8080").status, 0);
    EXPECT_EQ(velarin("config flickrAPIHost").out, "http://127.0.0.1:8080\n");
    // The shell quotes keep the space, so the value reaches the program as one argument and is
    // stored whole.
    EXPECT_EQ(velarin("config tumblrPass 'se cret'").status, 0);
    EXPECT_EQ(velarin("config tumblrPass").out, "se cret\n");
    listed = velarin("config");
    EXPECT_NE(listed.out.find("flickrAPIHost\thttp://127.0.0.1:8080\n"), std::string::npos) << listed.out;
    // The full listing hides passwords, although asking for the single key prints the value.
    EXPECT_NE(listed.out.find("tumblrPass\t(hidden)\n"), std::string::npos) << "passwords are not listed";
    EXPECT_EQ(listed.out.find("se cret"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((home.library() + "/Preferences/velarin-touch.plist").c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits, and the file must be readable and writable
    // by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file holds credentials";

    struct Case {
        const char* arguments;
        int status;
        const char* error;
    };
    // Exit status 64 marks a refused argument or value, while 1 marks reading a setting that is
    // not set.
    const Case refused[] = {
        {"config flickrAPIHost ftp://example.org", 64, "takes an address such as https://host"},
        {"config itemID many", 64, "takes a whole number"},
        {"config windowFrame 1", 64, "is not a setting velarin config changes"},
        {"config flickrToken", 1, "'flickrToken' is not set"},
        {"config a b c", 64, "usage: velarin config"},
    };
    for (const Case& entry : refused) {
        SCOPED_TRACE(entry.arguments);
        auto run = velarin(entry.arguments);
        EXPECT_EQ(run.status, entry.status);
        EXPECT_NE(run.err.find(entry.error), std::string::npos) << run.err;
    }
    EXPECT_EQ(velarin("config flickrAPIHost http://127.0.0.1:8080").status, 0) << "still set";

    // An empty value removes the stored setting, so reading it falls back to the default.
    EXPECT_EQ(velarin("config flickrAPIHost ''").status, 0);
    EXPECT_EQ(velarin("config flickrAPIHost").out, "https://api.flickr.com\n") << "the default is back";
}

TEST_F(SharingCommandTests, SendSavedWritesTheRenderedPhotoIntoTheSavedPhotosFolder) {
    auto sent = velarin("send saved 'Item 0'");
    EXPECT_EQ(sent.status, 0) << sent.err;
    auto photo = kit::decodeImageFile(pictures.path() + "/Saved Photos/IMG_0001.jpg");
    ASSERT_TRUE(photo) << photo.error().describe();
    EXPECT_EQ(photo.value()->size(), (kit::Size{1000, 750}));

    // An unknown ID exits with 1 and names the ID, while an unknown target name exits with 64.
    auto missing = velarin("send saved 'Item 7'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no photo with the ID 'Item 7'"), std::string::npos) << missing.err;
    EXPECT_EQ(velarin("send nowhere 'Item 0'").status, 64);
}

TEST_F(SharingCommandTests, SendFlickrWithAStoredTokenUploadsOrNamesThePhotoAndTheReason) {
    FlickrBehaviour refusing;
    // The HTTP status is 200, but the body carries a Flickr failure with code 5; the CLI reports
    // the message followed by the code in parentheses.
    refusing.uploadReply = {200, flickrFailure(5, "Filetype was not recognised")};
    struct Case {
        const char* name;
        FlickrBehaviour behaviour;
        int status;
        std::string output;
    };
    const Case cases[] = {
        {"accepted", {}, 0, "Sent Item 0 to Flickr"},
        {"refused", refusing, 1,
         "velarin: Item 0 was not sent to Flickr: Flickr refused the photo: Filetype was not recognised (5)"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case gets a new fake service on its own port, so the hosts are pointed again and
        // the request count starts from zero.
        FakeService service(flickrService(entry.behaviour));
        pointFlickrAt(service);
        ASSERT_EQ(velarin("config flickrToken " + kToken).status, 0);

        auto sent = velarin("send flickr 'Item 0'");
        EXPECT_EQ(sent.status, entry.status) << sent.err;
        EXPECT_NE((sent.out + sent.err).find(entry.output), std::string::npos) << sent.out << sent.err;
        // Even the refused case makes two requests, because Flickr refuses in its reply to the
        // upload; the upload is the second request.
        ASSERT_EQ(service.requestCount(), 2u);
        const ReceivedRequest upload = service.requests()[1];
        EXPECT_EQ(upload.path, "/services/upload/");
        ASSERT_TRUE(upload.field("photo"));
        // The uploaded photo is the rendered 1000×750 version, not the 1600×1200 source.
        EXPECT_EQ(jpegSize(upload.field("photo")->content), (kit::Size{1000, 750}));
    }

    ASSERT_EQ(velarin("logout flickr").status, 0);
    EXPECT_EQ(velarin("config flickrToken").status, 1) << "signed out";
    auto signedOut = velarin("send flickr 'Item 0'");
    EXPECT_EQ(signedOut.status, 1);
    EXPECT_NE(
        signedOut.err.find("Item 0 was not sent to Flickr: not signed in; sign in with velarin login flickr"),
        std::string::npos)
        << signedOut.err;
}

TEST_F(SharingCommandTests, LoginFlickrShowsThePageAndFinishesOnEnter) {
    FakeService service(flickrService({}));
    pointFlickrAt(service);
    // With no browser, the authorization address is printed, and the newline on standard input
    // stands for pressing Enter once the page is approved.
    auto login = velarin("login flickr", "\n");
    EXPECT_EQ(login.status, 0) << login.err;
    EXPECT_NE(login.out.find(service.base() + "/services/auth/?api_key="), std::string::npos) << login.out;
    EXPECT_NE(login.out.find("Signed in to Flickr as Bees"), std::string::npos) << login.out;
    EXPECT_EQ(velarin("config flickrToken").out, kToken + "\n");

    FlickrBehaviour unapproved;
    unapproved.approved = false;
    FakeService refusing(flickrService(unapproved));
    pointFlickrAt(refusing);
    // The stored token is cleared so that this login cannot succeed with the token from the first
    // sign-in.
    ASSERT_EQ(velarin("config flickrToken ''").status, 0);
    auto refused = velarin("login flickr", "\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Login Error: You need to authorize Velarin touch from within Flickr"),
              std::string::npos)
        << refused.err;
}

TEST_F(SharingCommandTests, LoginFacebookStoresTheSessionAndWaitsForTheName) {
    FakeService service(facebookService({}));
    // Both Facebook hosts must point at the fake service, because login uses the web host and the
    // API calls use the API host.
    for (const char* key : {"facebookAPIHost", "facebookWebHost"})
        ASSERT_EQ(velarin(std::string("config ") + key + " " + service.base()).status, 0);
    auto login = velarin("login facebook", "\n");
    EXPECT_EQ(login.status, 0) << login.err;
    EXPECT_NE(login.out.find(service.base() + "/login.php?api_key="), std::string::npos) << login.out;
    EXPECT_NE(login.out.find("Signed in to Facebook as Mark\n"), std::string::npos) << login.out;
    // Login stores both the session and its secret, and logging out removes them.
    EXPECT_EQ(velarin("config facebookSession").out, kSession + "\n");
    EXPECT_EQ(velarin("config facebookSessionSecret").out, kSessionSecret + "\n");

    ASSERT_EQ(velarin("logout facebook").status, 0);
    EXPECT_EQ(velarin("config facebookSession").status, 1) << "signed out";
    auto methods = service.requests();
    ASSERT_FALSE(methods.empty());
    // The last recorded request is the session expiry sent by logout, and its sig must match the
    // signature the test computes from the request's own parameters.
    EXPECT_EQ(methods.back().parameter("method"), "Auth.expireSession");
    EXPECT_EQ(methods.back().parameter("sig"), facebookSignature(methods.back()));
}

TEST_F(SharingCommandTests, LoginTumblrReadsTheAddressAndPasswordFromInput) {
    // Only this exact address and password pair is accepted; any other pair gets a 403.
    FakeService service([](const ReceivedRequest& request) -> Reply {
        bool known =
            request.parameter("email") == "me@example.org" && request.parameter("password") == "pw 1";
        return known ? Reply{200, "Authenticated.", "text/plain"}
                     : Reply{403, "Invalid credentials.", "text/plain"};
    });
    ASSERT_EQ(velarin("config tumblrHost " + service.base()).status, 0);

    // The address and the password are read from standard input as two separate lines.
    auto refused = velarin("login tumblr", "me@example.org\nwrong\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Tumblr refused the e-mail address or password"), std::string::npos)
        << refused.err;

    auto login = velarin("login tumblr", "me@example.org\npw 1\n");
    EXPECT_EQ(login.status, 0) << login.err;
    EXPECT_EQ(login.out, "Signed in to Tumblr as me@example.org\n");
    // The password is stored as typed, including its space.
    EXPECT_EQ(velarin("config tumblrPass").out, "pw 1\n");
}

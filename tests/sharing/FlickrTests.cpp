#include "core/VelarinRozov.h"
#include "kit/foundation/Clock.h"
#include "sharing/vlFlickrAuthentication.h"
#include "sharing/vlFlickrRequest.h"
#include "sharing/vltFlickr.h"
#include "tests/sharing/FakeFlickr.h"
#include "tests/sharing/SharingSupport.h"

using namespace testing_support;

namespace {

std::vector<std::string> methodsOf(const FakeService& service) {
    std::vector<std::string> methods;
    for (const auto& request : service.requests())
        methods.push_back(request.path == "/services/upload/" ? "upload"
                                                              : request.parameter("method").value_or("?"));
    return methods;
}

class FlickrTests : public SharingTest {
protected:
    vltFlickr& flickr = *vltFlickr::flickr();

    /// Signs in with the stored token, which the service accepts.
    void signIn() {
        _vltPrefs::prefs().setFlickrToken(kToken);
        flickr.login();
        ASSERT_TRUE(runUntil([&] { return flickr.loggedIn(); }));
    }
};

} // namespace

TEST(FlickrRequest, SignatureSortsNamesIgnoringCaseAndIsBuiltOnce) {
    TemporaryHome home;
    vlFlickrRequest request;
    request.setMethod("flickr.auth.getFrob");
    request.setValue("b", "Zeta");
    request.setValue("a&b=c", "alpha");
    request.setSendSignature(true);
    std::string URL = request.URL();
    std::string expected = MD5Hash(std::string(vlFlickrRequest::secret) + "alphaa&b=c" + "api_key" +
                                   vlFlickrRequest::APIKey + "methodflickr.auth.getFrob" + "Zetab");
    EXPECT_EQ(request.signature(), expected);
    EXPECT_EQ(URL, "https://www.flickr.com/services/rest/?Zeta=b&alpha=a%26b%3Dc&api_key=" +
                       std::string(vlFlickrRequest::APIKey) + "&api_sig=" + expected +
                       "&method=flickr.auth.getFrob")
        << "a value cannot end itself or start another parameter";
    EXPECT_EQ(request.URL(), URL) << "built once";
}

TEST_F(FlickrTests, SendingWhileSignedOutSignsInThroughThePageThenUploadsThePhoto) {
    FakeService service(flickrService({}));
    pointServicesAt(service);
    auto item = importPhoto(1600, 1200);
    ASSERT_TRUE(item);
    EXPECT_EQ(flickr.settingsButtonTitle(), "Sign In");

    flickr.sendCurrentItem(item);
    ASSERT_TRUE(runUntil([&] { return !screens->pages.empty() || !screens->alerts.empty(); }));
    ASSERT_EQ(screens->pages.size(), 1u) << (screens->alerts.empty() ? "" : screens->alerts[0]);
    EXPECT_EQ(screens->pages[0].target, &flickr) << "Done on the page completes the sign-in";
    std::string signature = MD5Hash(std::string(vlFlickrRequest::secret) + "api_key" +
                                    vlFlickrRequest::APIKey + "frob" + kFrob + "permsdelete");
    EXPECT_EQ(screens->pages[0].URL, service.base() + "/services/auth/?api_key=" + vlFlickrRequest::APIKey +
                                         "&perms=delete&frob=" + kFrob + "&api_sig=" + signature);
    EXPECT_EQ(flickr.itemToSendWhenLoggedIn(), item) << "the photo waits for the sign-in";
    EXPECT_FALSE(flickr.loggedIn());

    flickr.completeLogin();
    ASSERT_TRUE(waitForOutcomes());
    EXPECT_TRUE(screens->alerts.empty()) << screens->alerts[0];
    ASSERT_FALSE(screens->outcomes[0].failure) << *screens->outcomes[0].failure;
    EXPECT_EQ(screens->outcomes[0].item, item);
    EXPECT_TRUE(screens->called("hide")) << "the page goes once the token is there";
    EXPECT_EQ(_vltPrefs::prefs().flickrToken(), kToken);
    EXPECT_EQ(_vltPrefs::prefs().flickrName(), "Bees");
    EXPECT_TRUE(flickr.loggedIn());
    EXPECT_FALSE(flickr.itemToSendWhenLoggedIn());
    EXPECT_EQ(flickr.settingsStatusText(), "You\u2019re currently signed into Flickr as Bees.");
    EXPECT_EQ(flickr.settingsButtonTitle(), "Sign Out");

    EXPECT_EQ(methodsOf(service),
              (std::vector<std::string>{"flickr.auth.getFrob", "flickr.auth.getToken", "upload"}));
    const ReceivedRequest upload = service.requests().back();
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.fieldNames(), (std::vector<std::string>{"title", "api_key", "api_sig", "auth_token",
                                                             "description", "photo"}));
    EXPECT_EQ(upload.parameter("title"), "");
    EXPECT_EQ(upload.parameter("description"), VelarinRozov::advertisingCaption());
    const FormField* photo = upload.field("photo");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->filename, "photo.jpg");
    EXPECT_EQ(photo->contentType, "image/jpg");
    EXPECT_EQ(jpegSize(photo->content), (kit::Size{1000, 750})) << "the photo fitted into 1000 x 1000";
}

TEST_F(FlickrTests, StoredTokenIsAcceptedOnlyWithDeletePermissionWhereverTheReplyPutsIt) {
    struct Case {
        const char* name;
        std::string storedToken;
        std::string permissions;
        bool inside;
        bool accepted;
    };
    const Case cases[] = {
        {"permission beside the token", kToken, "delete", false, true},
        {"permission inside the token", kToken, "delete", true, true},
        {"write permission only", kToken, "write", false, false},
        {"token the service refuses", "stale-token", "delete", false, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        FlickrBehaviour behaviour;
        behaviour.permissions = entry.permissions;
        behaviour.permissionsInsideToken = entry.inside;
        FakeService service(flickrService(behaviour));
        pointServicesAt(service);
        vlFlickrAuthentication::authentication()->signOut();
        screens->pages.clear();
        _vltPrefs::prefs().setFlickrToken(entry.storedToken);
        EXPECT_TRUE(flickr.probablyLoggedIn()) << "a stored token counts until it is checked";
        EXPECT_FALSE(flickr.loggedIn());

        flickr.login();
        ASSERT_TRUE(runUntil([&] { return flickr.loggedIn() || !screens->pages.empty(); }));
        EXPECT_EQ(flickr.loggedIn(), entry.accepted);
        std::vector<std::string> expected = {"flickr.auth.checkToken"};
        if (!entry.accepted)
            expected.push_back("flickr.auth.getFrob");
        EXPECT_EQ(methodsOf(service), expected);
        EXPECT_EQ(screens->pages.size(), entry.accepted ? 0u : 1u);
    }
}

TEST_F(FlickrTests, RefusedTokenOnUploadSignsOutKeepsThePhotoAndSignsInAgain) {
    struct Case {
        int code;
        bool signsOut;
    };
    for (const Case& entry : {Case{98, true}, Case{99, true}, Case{97, false}, Case{100, false}}) {
        SCOPED_TRACE(entry.code);
        FlickrBehaviour behaviour;
        behaviour.uploadReply = {200, flickrFailure(entry.code, "Refused")};
        FakeService service(flickrService(behaviour));
        pointServicesAt(service);
        signIn();
        screens->outcomes.clear();
        screens->pages.clear();
        auto item = importPhoto(300, 200);

        flickr.sendCurrentItem(item);
        ASSERT_TRUE(waitForOutcomes());
        ASSERT_TRUE(screens->outcomes[0].failure);
        EXPECT_NE(screens->outcomes[0].failure->find("Refused (" + std::to_string(entry.code) + ")"),
                  std::string::npos)
            << *screens->outcomes[0].failure;
        EXPECT_EQ(flickr.loggedIn(), !entry.signsOut);
        EXPECT_EQ(_vltPrefs::prefs().flickrToken().has_value(), !entry.signsOut);
        EXPECT_EQ(flickr.itemToSendWhenLoggedIn(), entry.signsOut ? item : nullptr);
        if (entry.signsOut) {
            ASSERT_TRUE(runUntil([&] { return !screens->pages.empty(); })) << "a new sign-in starts";
            EXPECT_EQ(methodsOf(service).back(), "flickr.auth.getFrob");
        }
        flickr.setItemToSendWhenLoggedIn(nullptr);
    }
}

TEST_F(FlickrTests, MisbehavingUploadServiceLeavesAClearReasonAndTheSignInIntact) {
    struct Case {
        const char* name;
        Reply reply;
        const char* reason;
    };
    const Case cases[] = {
        {"malformed XML", {200, "<rsp stat=\"ok\"><photoid>12"}, "could not be read (HTTP 200"},
        {"HTML error page",
         {500, "<html><body><h1>Internal Server Error</h1><br></body></html>", "text/html"},
         "HTTP 500"},
        {"empty body", {200, ""}, "could not be read (HTTP 200"},
        {"failure without a reason", {200, "<rsp stat=\"fail\"/>"}, "could not be read"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        FlickrBehaviour behaviour;
        behaviour.uploadReply = entry.reply;
        FakeService service(flickrService(behaviour));
        pointServicesAt(service);
        if (!flickr.loggedIn())
            signIn();
        screens->outcomes.clear();
        auto item = importPhoto(300, 200);

        flickr.sendCurrentItem(item);
        ASSERT_TRUE(waitForOutcomes());
        EXPECT_EQ(screens->outcomes[0].item, item);
        ASSERT_TRUE(screens->outcomes[0].failure) << "a reply that is not a success is no success";
        EXPECT_NE(screens->outcomes[0].failure->find(entry.reason), std::string::npos)
            << *screens->outcomes[0].failure;
        EXPECT_TRUE(flickr.loggedIn());
        EXPECT_EQ(_vltPrefs::prefs().flickrToken(), kToken);
    }

    LoopbackSocket refusing(false);
    HangingUpServer hangingUp;
    ASSERT_GT(refusing.port(), 0);
    ASSERT_GT(hangingUp.port(), 0);
    struct Unreachable {
        const char* name;
        std::string base;
        const char* reason;
    };
    for (const Unreachable& entry :
         {Unreachable{"connection refused", refusing.url(""), "Couldn't connect to server"},
          Unreachable{"connection dropped", hangingUp.base(), "(curl error 5"}}) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(kit::Defaults::standard().setValue("flickrAPIHost", entry.base));
        screens->outcomes.clear();
        auto item = importPhoto(300, 200);
        flickr.sendCurrentItem(item);
        ASSERT_TRUE(waitForOutcomes());
        EXPECT_EQ(screens->outcomes[0].item, item);
        ASSERT_TRUE(screens->outcomes[0].failure);
        EXPECT_NE(screens->outcomes[0].failure->find(entry.base.substr(7)), std::string::npos)
            << *screens->outcomes[0].failure;
        EXPECT_NE(screens->outcomes[0].failure->find(entry.reason), std::string::npos)
            << *screens->outcomes[0].failure;
        EXPECT_TRUE(flickr.loggedIn());
    }
}

TEST_F(FlickrTests, FailedSignInStepsAlertWithoutLosingThePhoto) {
    struct Case {
        const char* name;
        std::optional<Reply> frobReply;
        bool approved;
        std::string alert;
    };
    const Case cases[] = {
        {"frob refused", Reply{200, flickrFailure(100, "Invalid API Key")}, true,
         "Login Error: Flickr did not start the sign-in: Invalid API Key (100)"},
        {"frob reply cut off", Reply{200, "<rsp stat=\"ok\"><frob>72157"}, true,
         "Login Error: Flickr did not start the sign-in: the service's reply could not be read"},
        {"token not approved", std::nullopt, false,
         "Login Error: You need to authorize Velarin touch from within Flickr in order to upload to Flickr."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        FlickrBehaviour behaviour;
        behaviour.frobReply = entry.frobReply;
        behaviour.approved = entry.approved;
        FakeService service(flickrService(behaviour));
        pointServicesAt(service);
        vlFlickrAuthentication::authentication()->signOut();
        screens->alerts.clear();
        screens->calls.clear();
        auto item = importPhoto(300, 200);

        flickr.sendCurrentItem(item);
        ASSERT_TRUE(runUntil([&] { return !screens->alerts.empty() || screens->called("show"); }));
        if (!entry.approved) {
            ASSERT_TRUE(screens->called("show"));
            flickr.completeLogin(); // Done without approving on the page
            ASSERT_TRUE(runUntil([&] { return !screens->alerts.empty(); }));
        }
        ASSERT_EQ(screens->alerts.size(), 1u);
        EXPECT_EQ(screens->alerts[0].substr(0, entry.alert.size()), entry.alert);
        EXPECT_FALSE(screens->called("hide")) << "the page stays for another try";
        EXPECT_FALSE(flickr.loggedIn());
        EXPECT_EQ(flickr.itemToSendWhenLoggedIn(), item);
    }
}

TEST_F(FlickrTests, LogoutForgetsTheTokenAndShowsTheLogoutPage) {
    FakeService service(flickrService({}));
    pointServicesAt(service);
    signIn();
    flickr.logout();
    ASSERT_EQ(screens->pages.size(), 1u);
    EXPECT_EQ(screens->pages[0].URL, service.base() + "/logout.gne");
    EXPECT_EQ(screens->pages[0].target, nullptr) << "the logout page only informs";
    EXPECT_FALSE(flickr.loggedIn());
    EXPECT_FALSE(flickr.probablyLoggedIn());
    EXPECT_FALSE(_vltPrefs::prefs().flickrToken());
    EXPECT_FALSE(flickr.settingsStatusText());
}

TEST_F(FlickrTests, FrobIsReusedForFiftyNineMinutesThenFetchedAgain) {
    auto clock = std::make_shared<kit::VirtualClock>();
    kit::setClock(clock);
    FakeService service(flickrService({}));
    pointServicesAt(service);
    auto& authentication = *vlFlickrAuthentication::authentication();
    auto signInShowsPage = [&](std::size_t pages) {
        flickr.login();
        return runUntil([&] { return screens->pages.size() == pages; });
    };

    ASSERT_TRUE(signInShowsPage(1));
    ASSERT_TRUE(signInShowsPage(2));
    clock->advance(3539);
    kit::RunLoop::main().runOnce(0);
    ASSERT_TRUE(signInShowsPage(3));
    EXPECT_EQ(authentication.frob(), kFrob);
    EXPECT_EQ(methodsOf(service), std::vector<std::string>{"flickr.auth.getFrob"}) << "the frob is reused";

    clock->advance(2);
    kit::RunLoop::main().runOnce(0);
    EXPECT_FALSE(authentication.frob()) << "forgotten after 3540 seconds";
    ASSERT_TRUE(signInShowsPage(4));
    EXPECT_EQ(methodsOf(service), (std::vector<std::string>{"flickr.auth.getFrob", "flickr.auth.getFrob"}));

    authentication.signOut();
    kit::setClock(nullptr);
}

#include "core/VelarinRozov.h"
#include "sharing/vlFacebookCall.h"
#include "sharing/vltFacebook.h"
#include "tests/sharing/FakeFacebook.h"
#include "tests/sharing/SharingSupport.h"

#include <cctype>
#include <thread>

using namespace testing_support;

namespace {

std::vector<std::string> methodsOf(const FakeService& service) {
    std::vector<std::string> methods;
    for (const auto& request : service.requests())
        methods.push_back(request.parameter("method").value_or("?"));
    return methods;
}

bool received(const FakeService& service, const std::string& method) {
    auto methods = methodsOf(service);
    return std::find(methods.begin(), methods.end(), method) != methods.end();
}

class FacebookTests : public SharingTest {
protected:
    vltFacebook& facebook = *vltFacebook::facebook();

    void storeSession(std::optional<double> expirySince1970 = double(kExpires)) {
        auto& prefs = _vltPrefs::prefs();
        prefs.setFacebookSession(kSession);
        prefs.setFacebookSessionSecret(kSessionSecret);
        prefs.setFacebookUID(kUID);
        prefs.setFacebookExpiryDate(
            expirySince1970 ? std::optional(kit::PlistDate{*expirySince1970 - 978'307'200}) : std::nullopt);
    }
};

} // namespace

TEST(FacebookCall, AddressIsSignedOnceWithCallIDVersionAndKey) {
    TemporaryHome home;
    auto first = std::make_shared<vlFacebookCall>();
    first->setMethod("Auth.createToken");
    std::string URL = first->URL();
    EXPECT_EQ(first->URL(), URL) << "built once";
    const auto& parameters = first->parameters();
    std::string text;
    for (const char* name : {"api_key", "call_id", "method", "v"})
        text += std::string(name) + "=" + parameters.at(name);
    EXPECT_EQ(parameters.at("sig"), MD5Hash(text + vlFacebookCall::applicationSecret));
    EXPECT_EQ(URL.rfind("https://api.facebook.com/restserver.php?api_key=", 0), 0u) << URL;
    EXPECT_GT(std::stoll(parameters.at("call_id")), 1LL << 32) << "milliseconds since 2001 need 64 bits";

    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    auto second = std::make_shared<vlFacebookCall>();
    (void)second->URL();
    EXPECT_GT(std::stoll(second->parameters().at("call_id")), std::stoll(parameters.at("call_id")));
}

TEST_F(FacebookTests, SendingWhileSignedOutSignsInThenUploadsThePhotoWithEitherSpellingOfReplies) {
    for (bool capitalised : {false, true}) {
        SCOPED_TRACE(capitalised ? "capitalised replies" : "lower-case replies");
        FacebookBehaviour behaviour;
        behaviour.capitalised = capitalised;
        FakeService service(facebookService(behaviour));
        pointServicesAt(service);
        facebook.localLogout();
        screens->pages.clear();
        screens->outcomes.clear();
        auto& prefs = _vltPrefs::prefs();
        prefs.setFacebookUID("someone else");
        prefs.setFacebookName("Their name");
        auto item = importPhoto(1600, 1200);
        ASSERT_TRUE(item);

        facebook.sendCurrentItem(item);
        ASSERT_TRUE(runUntil([&] { return !screens->pages.empty() || !screens->alerts.empty(); }));
        ASSERT_EQ(screens->pages.size(), 1u) << screens->alerts.at(0);
        EXPECT_EQ(screens->pages[0].URL, service.base() + "/login.php?api_key=" + vlFacebookCall::APIKey +
                                             "&v=1.0&auth_token=" + kAuthToken);
        EXPECT_EQ(screens->pages[0].target, &facebook);
        EXPECT_EQ(facebook.itemToSendWhenLoggedIn(), item);

        facebook.completeLogin();
        ASSERT_TRUE(waitForOutcomes());
        ASSERT_TRUE(screens->alerts.empty()) << screens->alerts[0];
        ASSERT_FALSE(screens->outcomes[0].failure) << *screens->outcomes[0].failure;
        EXPECT_EQ(screens->outcomes[0].item, item);
        EXPECT_TRUE(facebook.loggedIn());
        EXPECT_EQ(prefs.facebookSession(), kSession);
        EXPECT_EQ(prefs.facebookSessionSecret(), kSessionSecret);
        EXPECT_EQ(prefs.facebookUID(), kUID);
        ASSERT_TRUE(prefs.facebookExpiryDate());
        EXPECT_DOUBLE_EQ(prefs.facebookExpiryDate()->secondsSince2001, double(kExpires) - 978'307'200);
        ASSERT_TRUE(runUntil([&] { return prefs.facebookName() == "Mark"; }))
            << "another person's name is forgotten and the new one fetched";
        EXPECT_EQ(facebook.settingsStatusText(), "You\u2019re currently signed into Facebook as Mark.");
        EXPECT_EQ(screens->pages.size(), 1u) << "the upload permission is granted: no permission page";

        auto methods = methodsOf(service);
        ASSERT_GE(methods.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(methods.begin(), methods.begin() + 2),
                  (std::vector<std::string>{"Auth.createToken", "Auth.getSession"}));
        for (const char* method : {"Users.hasAppPermission", "Users.getInfo", "Photos.upload"})
            EXPECT_TRUE(received(service, method)) << method;
        ReceivedRequest upload;
        for (const auto& request : service.requests())
            if (request.parameter("method") == "Photos.upload")
                upload = request;
        EXPECT_EQ(upload.method, "POST");
        EXPECT_EQ(upload.fieldNames(), (std::vector<std::string>{"sig", "api_key", "call_id", "caption",
                                                                 "method", "session_key", "v", "___"}))
            << "the session secret signs the post but is never sent";
        EXPECT_EQ(upload.parameter("caption"), VelarinRozov::advertisingCaptionWithoutHTML());
        const FormField* photo = upload.field("___");
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->filename, "photo.jpg");
        EXPECT_EQ(photo->contentType, "image/jpg");
        EXPECT_EQ(jpegSize(photo->content), (kit::Size{604, 453})) << "the photo fitted into 604 x 604";
    }
}

TEST_F(FacebookTests, MissingUploadPermissionOpensThePermissionPage) {
    FacebookBehaviour behaviour;
    behaviour.permission = "0";
    FakeService service(facebookService(behaviour));
    pointServicesAt(service);
    facebook.login();
    ASSERT_TRUE(runUntil([&] { return !screens->pages.empty(); }));
    facebook.completeLogin();
    ASSERT_TRUE(runUntil([&] { return screens->pages.size() == 2; }));
    EXPECT_EQ(screens->pages[1].URL, service.base() + "/authorize.php?api_key=" + vlFacebookCall::APIKey +
                                         "&v=1.0&ext_perm=photo_upload");
    EXPECT_EQ(screens->pages[1].target, nullptr) << "the permission page only informs";
    EXPECT_TRUE(facebook.loggedIn());
}

TEST_F(FacebookTests, RefusedSessionOpensAFreshLoginPageWithTheLoginError) {
    FacebookBehaviour behaviour;
    behaviour.approved = false;
    FakeService service(facebookService(behaviour));
    pointServicesAt(service);
    LogCapture log;
    auto item = importPhoto(300, 200);
    facebook.sendCurrentItem(item);
    ASSERT_TRUE(runUntil([&] { return !screens->pages.empty(); }));

    facebook.completeLogin();
    ASSERT_TRUE(runUntil([&] { return screens->pages.size() == 2 && !screens->alerts.empty(); }));
    EXPECT_EQ(screens->alerts,
              std::vector<std::string>{"Login Error: You need to authorize Velarin touch from "
                                       "within Facebook in order to upload to Facebook."});
    EXPECT_TRUE(log.contains("error getting session!"));
    EXPECT_TRUE(screens->called("clear"));
    EXPECT_FALSE(screens->called("hide"));
    EXPECT_EQ(methodsOf(service),
              (std::vector<std::string>{"Auth.createToken", "Auth.getSession", "Auth.createToken"}));
    EXPECT_FALSE(facebook.loggedIn());
    EXPECT_FALSE(_vltPrefs::prefs().facebookSession());
    EXPECT_EQ(facebook.itemToSendWhenLoggedIn(), item);
}

TEST_F(FacebookTests, StoredSessionCountsUntilItExpires) {
    FakeService service(facebookService({}));
    pointServicesAt(service);
    const double now = double(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    struct Case {
        const char* name;
        std::optional<double> expiry;
        bool counts;
    };
    const Case cases[] = {
        {"no expiry date", std::nullopt, true},
        {"expires tomorrow", now + 86'400, true},
        {"expired yesterday", now - 86'400, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        facebook.localLogout();
        storeSession(entry.expiry);
        EXPECT_EQ(facebook.probablyLoggedIn(), entry.counts);
        EXPECT_EQ(facebook.settingsButtonTitle(), entry.counts ? "Sign Out" : "Sign In");
        std::size_t before = service.requestCount();
        screens->outcomes.clear();
        screens->pages.clear();

        facebook.sendCurrentItem(importPhoto(300, 200));
        if (entry.counts) {
            ASSERT_TRUE(waitForOutcomes());
            EXPECT_FALSE(screens->outcomes[0].failure);
            EXPECT_EQ(methodsOf(service).back(), "Photos.upload");
            EXPECT_EQ(service.requestCount(), before + 1) << "the stored session is used without any call";
        } else {
            ASSERT_TRUE(runUntil([&] { return !screens->pages.empty(); }));
            EXPECT_EQ(methodsOf(service).back(), "Auth.createToken");
            EXPECT_FALSE(_vltPrefs::prefs().facebookSessionSecret())
                << "a new sign-in is signed by the application";
        }
    }
}

TEST_F(FacebookTests, InvalidSessionOnUploadSignsOutKeepsThePhotoAndSignsInAgain) {
    struct Case {
        int code;
        bool signsOut;
    };
    for (const Case& entry : {Case{102, true}, Case{100, false}, Case{324, false}}) {
        SCOPED_TRACE(entry.code);
        FacebookBehaviour behaviour;
        behaviour.uploadReply = Reply{200, facebookErrorReply(entry.code, "Refused")};
        FakeService service(facebookService(behaviour));
        pointServicesAt(service);
        storeSession();
        screens->outcomes.clear();
        screens->pages.clear();
        auto item = importPhoto(300, 200);

        facebook.sendCurrentItem(item);
        ASSERT_TRUE(waitForOutcomes());
        ASSERT_TRUE(screens->outcomes[0].failure);
        EXPECT_NE(screens->outcomes[0].failure->find("Refused (" + std::to_string(entry.code) + ")"),
                  std::string::npos)
            << *screens->outcomes[0].failure;
        EXPECT_EQ(facebook.loggedIn(), !entry.signsOut);
        EXPECT_EQ(_vltPrefs::prefs().facebookSession().has_value(), !entry.signsOut);
        EXPECT_EQ(facebook.itemToSendWhenLoggedIn(), entry.signsOut ? item : nullptr);
        if (entry.signsOut) {
            ASSERT_TRUE(runUntil([&] { return !screens->pages.empty(); })) << "a new sign-in starts";
            EXPECT_EQ(methodsOf(service).back(), "Auth.createToken");
        }
        facebook.setItemToSendWhenLoggedIn(nullptr);
    }
}

TEST_F(FacebookTests, MisbehavingUploadServiceLeavesAClearReasonAndTheSessionIntact) {
    struct Case {
        const char* name;
        Reply reply;
        const char* reason;
    };
    const Case cases[] = {
        {"malformed XML", {200, "<photos_upload_response><pid>94"}, "could not be read (HTTP 200"},
        {"HTML error page",
         {500, "<html><body><h1>Internal Server Error</h1><br></body></html>", "text/html"},
         "HTTP 500"},
        {"empty body", {200, ""}, "could not be read (HTTP 200"},
        {"something else", {200, "<status>ok</status>"}, "it is not a reply of the service"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        FacebookBehaviour behaviour;
        behaviour.uploadReply = entry.reply;
        FakeService service(facebookService(behaviour));
        pointServicesAt(service);
        storeSession();
        screens->outcomes.clear();

        facebook.sendCurrentItem(importPhoto(300, 200));
        ASSERT_TRUE(waitForOutcomes());
        ASSERT_TRUE(screens->outcomes[0].failure) << "a reply that is not a success is no success";
        EXPECT_NE(screens->outcomes[0].failure->find(entry.reason), std::string::npos)
            << *screens->outcomes[0].failure;
        EXPECT_EQ(_vltPrefs::prefs().facebookSession(), kSession);
    }
}

TEST_F(FacebookTests, LogoutEndsTheSessionAtFacebookSignedWithItsSecret) {
    FakeService service(facebookService({}));
    pointServicesAt(service);
    storeSession();
    facebook.login();
    ASSERT_TRUE(facebook.loggedIn());
    // A request still running makes the expire call wait in the queue until after the local sign-out.
    auto slow = std::make_shared<vlDownload>();
    slow->setURL(service.base() + "/slow");
    slow->addToManager();

    facebook.logout();
    EXPECT_FALSE(facebook.loggedIn());
    EXPECT_FALSE(facebook.probablyLoggedIn());
    EXPECT_FALSE(_vltPrefs::prefs().facebookSession());
    EXPECT_FALSE(_vltPrefs::prefs().facebookSessionSecret());
    EXPECT_FALSE(_vltPrefs::prefs().facebookExpiryDate());
    ASSERT_TRUE(runUntil([&] { return service.requestCount() == 2; }));
    ReceivedRequest expire = service.requests()[1];
    EXPECT_EQ(expire.parameter("method"), "Auth.expireSession");
    EXPECT_EQ(expire.parameter("session_key"), kSession);
    EXPECT_EQ(expire.parameter("sig"), facebookSignature(expire))
        << "a session call the service accepts is signed with the session's secret";
}

TEST_F(FacebookTests, SessionThatNeverExpiresIsKeptWithoutAnExpiryDate) {
    FacebookBehaviour behaviour;
    behaviour.expires = 0;
    FakeService service(facebookService(behaviour));
    pointServicesAt(service);
    facebook.login();
    ASSERT_TRUE(runUntil([&] { return !screens->pages.empty(); }));
    facebook.completeLogin();
    ASSERT_TRUE(runUntil([&] { return facebook.loggedIn(); }));
    EXPECT_EQ(_vltPrefs::prefs().facebookSession(), kSession);
    EXPECT_FALSE(_vltPrefs::prefs().facebookExpiryDate()) << "not a session that expired in 1970";
    EXPECT_TRUE(facebook.probablyLoggedIn());
}

TEST_F(FacebookTests, RefusedTokenAlertsInsteadOfOpeningAnEmptyLoginPage) {
    FacebookBehaviour behaviour;
    behaviour.refusesTokens = true;
    FakeService service(facebookService(behaviour));
    pointServicesAt(service);
    auto item = importPhoto(300, 200);
    facebook.sendCurrentItem(item);
    ASSERT_TRUE(runUntil([&] { return !screens->alerts.empty(); }));
    EXPECT_EQ(
        screens->alerts[0],
        "Login Error: Facebook did not start the sign-in: Facebook Error: An unknown error occurred (1)");
    EXPECT_TRUE(screens->pages.empty());
    EXPECT_EQ(facebook.itemToSendWhenLoggedIn(), item);
}

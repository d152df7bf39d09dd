#include "core/VelarinRozov.h"
#include "sharing/vltTumblr.h"
#include "tests/sharing/SharingSupport.h"

using namespace testing_support;

namespace {

const std::string kEmail = "me@example.org";
const std::string kPassword = "p&ss=word 1";

/// Tumblr's write API: a status and a line of text.
FakeService::Handler tumblrService(std::optional<Reply> postReply = std::nullopt) {
    return [postReply](const ReceivedRequest& request) -> Reply {
        if (request.path != "/api/write" || request.method != "POST")
            return {404, "Not found.", "text/plain"};
        bool known = request.parameter("email") == kEmail && request.parameter("password") == kPassword;
        if (request.parameter("action") == "authenticate")
            return known ? Reply{200, "Authenticated.", "text/plain"}
                         : Reply{403, "Invalid credentials.", "text/plain"};
        if (request.parameter("type") != "photo")
            return {400, "Post type missing.", "text/plain"};
        if (!known)
            return {403, "Invalid credentials.", "text/plain"};
        return postReply.value_or(Reply{201, "1234567", "text/plain"});
    };
}

class TumblrTests : public SharingTest {
protected:
    vltTumblr& tumblr = *vltTumblr::tumblr();

    void signIn() {
        tumblr.signIn(kEmail, kPassword);
        ASSERT_TRUE(runUntil([&] { return tumblr.loggedIn(); }));
    }
};

} // namespace

TEST_F(TumblrTests, FirstSendChecksNoCredentialsOpensTheFormThenPostsThePhoto) {
    FakeService service(tumblrService());
    pointServicesAt(service);
    auto item = importPhoto(1600, 1200);
    ASSERT_TRUE(item);

    tumblr.sendCurrentItem(item);
    ASSERT_TRUE(runUntil([&] { return screens->called("openSignInForm"); }));
    ASSERT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(service.requests()[0].fieldNames(), std::vector<std::string>{"action"})
        << "a check without credentials sends none";
    EXPECT_EQ(tumblr.itemToSendWhenLoggedIn(), item);
    EXPECT_FALSE(tumblr.probablyLoggedIn());

    tumblr.signIn(kEmail, kPassword); // the form's Done
    EXPECT_EQ(_vltPrefs::prefs().tumblrEmail(), kEmail) << "stored as typed, before the check";
    ASSERT_TRUE(waitForOutcomes());
    ASSERT_FALSE(screens->outcomes[0].failure) << *screens->outcomes[0].failure;
    EXPECT_EQ(screens->outcomes[0].item, item);
    EXPECT_TRUE(screens->called("closeSignInForm"));
    EXPECT_TRUE(tumblr.loggedIn());
    EXPECT_EQ(tumblr.settingsStatusText(), "You\u2019re currently signed into Tumblr as " + kEmail + ".");

    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].fieldNames(), (std::vector<std::string>{"action", "email", "password"}));
    const ReceivedRequest& post = requests[2];
    EXPECT_EQ(post.fieldNames(), (std::vector<std::string>{"type", "email", "password", "caption", "data"}));
    EXPECT_EQ(post.parameter("password"), kPassword);
    EXPECT_EQ(post.parameter("caption"), VelarinRozov::advertisingCaption());
    const FormField* photo = post.field("data");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->filename, "photo.jpg");
    EXPECT_EQ(photo->contentType, "image/jpg");
    EXPECT_EQ(jpegSize(photo->content), (kit::Size{500, 375})) << "the photo fitted into 500 x 500";
}

TEST_F(TumblrTests, RefusedCredentialsOnAPostSignOutKeepThePhotoAndAskAgain) {
    FakeService service(tumblrService());
    pointServicesAt(service);
    signIn();
    _vltPrefs::prefs().setTumblrPass("changed elsewhere");
    auto item = importPhoto(300, 200);

    tumblr.sendCurrentItem(item);
    ASSERT_TRUE(waitForOutcomes());
    ASSERT_TRUE(screens->outcomes[0].failure);
    EXPECT_EQ(*screens->outcomes[0].failure,
              "Tumblr answered HTTP 403: Invalid credentials.; sign in to Tumblr again");
    EXPECT_FALSE(tumblr.loggedIn());
    EXPECT_FALSE(_vltPrefs::prefs().tumblrEmail());
    EXPECT_FALSE(_vltPrefs::prefs().tumblrPass());
    EXPECT_EQ(tumblr.itemToSendWhenLoggedIn(), item);
    ASSERT_TRUE(runUntil([&] { return screens->called("openSignInForm"); })) << "the new check is refused";
}

TEST_F(TumblrTests, RefusedCheckOnlyOpensTheFormAndKeepsTheCredentials) {
    FakeService service(tumblrService());
    pointServicesAt(service);
    tumblr.signIn(kEmail, "wrong");
    ASSERT_TRUE(runUntil([&] { return screens->called("openSignInForm"); }));
    EXPECT_TRUE(screens->called("signInCheckFinished"));
    EXPECT_FALSE(tumblr.loggedIn());
    EXPECT_EQ(_vltPrefs::prefs().tumblrPass(), "wrong");
    EXPECT_TRUE(tumblr.probablyLoggedIn()) << "both credentials are stored";
}

TEST_F(TumblrTests, MisbehavingServiceLeavesAClearReasonAndTheCredentials) {
    struct Case {
        const char* name;
        Reply reply;
        std::string reason;
    };
    const Case cases[] = {
        {"server error",
         {500, "<html><body>Internal\nServer Error</body></html>", "text/html"},
         "Tumblr answered HTTP 500: <html><body>Internal Server Error</body></html>"},
        {"empty answer", {503, "", "text/plain"}, "Tumblr answered HTTP 503"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        FakeService service(tumblrService(entry.reply));
        pointServicesAt(service);
        if (!tumblr.loggedIn())
            signIn();
        screens->outcomes.clear();

        tumblr.sendCurrentItem(importPhoto(300, 200));
        ASSERT_TRUE(waitForOutcomes());
        ASSERT_TRUE(screens->outcomes[0].failure);
        EXPECT_EQ(*screens->outcomes[0].failure, entry.reason);
        EXPECT_TRUE(tumblr.loggedIn());
        EXPECT_EQ(_vltPrefs::prefs().tumblrPass(), kPassword);
    }

    LoopbackSocket refusing(false);
    ASSERT_GT(refusing.port(), 0);
    ASSERT_TRUE(kit::Defaults::standard().setValue("tumblrHost", refusing.url("")));
    screens->calls.clear();
    tumblr.completeLogin();
    ASSERT_TRUE(runUntil([&] { return !screens->alerts.empty(); }));
    EXPECT_NE(screens->alerts[0].find("Login Error: Tumblr could not be reached"), std::string::npos)
        << screens->alerts[0];
    EXPECT_TRUE(screens->called("signInCheckFinished")) << "the form's progress stops";
}

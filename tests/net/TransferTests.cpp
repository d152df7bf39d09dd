#include "net/cURLTransfer.h"

#include "tests/net/LoopbackServer.h"
#include "tests/net/TransferDelegateRecorder.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using testing_support::LogCapture;
using testing_support::LoopbackServer;
using testing_support::LoopbackSocket;
using testing_support::TransferDelegateRecorder;

std::string patternedBody(std::size_t length) {
    std::string body(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        body[i] = char((i * 31 + i / 251) % 256);
    return body;
}

std::shared_ptr<cURLTransfer> makeTransfer(const std::string& url,
                                           const std::shared_ptr<TransferDelegateRecorder>& delegate) {
    auto created = cURLTransfer::create();
    EXPECT_TRUE(created.ok());
    if (!created)
        return nullptr;
    std::shared_ptr<cURLTransfer> transfer = created.value();
    transfer->setURL(url);
    transfer->setDelegate(delegate);
    return transfer;
}

std::string text(const std::optional<kit::Bytes>& data) {
    return data ? std::string(data->begin(), data->end()) : std::string();
}

TEST(TransferTests, GetDeliversStatusAndBodyOnTheMainThread) {
    struct Case {
        const char* path;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"/empty", 200, ""},
        {"/hello", 200, "hello, photos"},
        {"/missing", 404, "no such photo"},
        {"/broken", 500, "server fault"},
        {"/binary", 200, std::string("a\0b\r\n\0", 6)},
    };
    LoopbackServer server([&](httplib::Server& routes) {
        for (const Case& entry : cases)
            routes.Get(entry.path, [&entry](const httplib::Request&, httplib::Response& response) {
                response.status = entry.status;
                response.set_content(entry.body, "application/octet-stream");
            });
    });
    ASSERT_GT(server.port(), 0);

    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.path);
        auto delegate = std::make_shared<TransferDelegateRecorder>();
        auto transfer = makeTransfer(server.url(entry.path), delegate);
        ASSERT_TRUE(transfer);
        transfer->transfer();
        ASSERT_TRUE(delegate->waitForOutcome());

        EXPECT_EQ(delegate->finishCount, 1) << "an HTTP error status is an answer, not a failure";
        EXPECT_EQ(delegate->failureCount, 0);
        EXPECT_EQ(delegate->outcomeThread, std::this_thread::get_id());
        EXPECT_EQ(transfer->responseCode(), unsigned(entry.status));
        EXPECT_EQ(transfer->curlCode(), CURLE_OK);
        EXPECT_EQ(transfer->data().has_value(), !entry.body.empty())
            << "an empty body leaves the data absent";
        EXPECT_EQ(text(transfer->data()), entry.body);
        EXPECT_EQ(transfer->downloadedData(), transfer->data());
        EXPECT_EQ(delegate->progressReports, 0) << "a GET reports no progress";
        EXPECT_EQ(transfer->bytesDownloaded(), 0u);
        EXPECT_EQ(transfer->bytesDownloadable(), 0u);
        EXPECT_EQ(transfer->bytesUploaded(), 0u);
        EXPECT_EQ(transfer->bytesUploadable(), 0u);
    }
}

TEST(TransferTests, ReplyOfSeveralMegabytesArrivesByteExact) {
    const std::string body = patternedBody(6 * 1024 * 1024 + 17);
    LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/large", [&](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "application/octet-stream");
        });
    });
    ASSERT_GT(server.port(), 0);
    auto delegate = std::make_shared<TransferDelegateRecorder>();
    auto transfer = makeTransfer(server.url("/large"), delegate);
    ASSERT_TRUE(transfer);

    transfer->transfer();
    ASSERT_TRUE(delegate->waitForOutcome());

    EXPECT_EQ(delegate->finishCount, 1);
    ASSERT_TRUE(transfer->data());
    EXPECT_EQ(transfer->data()->size(), body.size());
    EXPECT_TRUE(text(transfer->data()) == body) << "the body differs from what the server sent";
}

TEST(TransferTests, LibcurlFailuresReachTheDelegateOnTheMainThread) {
    LoopbackSocket refusing(false);
    ASSERT_GT(refusing.port(), 0);
    struct Case {
        const char* name;
        std::string url;
        CURLcode code;
    };
    const Case cases[] = {
        {"refused connection", refusing.url("/photo"), CURLE_COULDNT_CONNECT},
        {"malformed address", "http://", CURLE_URL_MALFORMAT},
        {"scheme other than HTTP", "ftp://127.0.0.1:" + std::to_string(refusing.port()) + "/",
         CURLE_UNSUPPORTED_PROTOCOL},
        {"local file", "file:///etc/hostname", CURLE_UNSUPPORTED_PROTOCOL},
    };

    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        LogCapture log;
        auto delegate = std::make_shared<TransferDelegateRecorder>();
        auto transfer = makeTransfer(entry.url, delegate);
        ASSERT_TRUE(transfer);
        transfer->transfer();
        ASSERT_TRUE(delegate->waitForOutcome());

        EXPECT_EQ(delegate->failureCount, 1);
        EXPECT_EQ(delegate->finishCount, 0);
        EXPECT_EQ(delegate->outcomeThread, std::this_thread::get_id());
        EXPECT_EQ(transfer->curlCode(), entry.code);
        ASSERT_TRUE(delegate->failure);
        EXPECT_EQ(delegate->failure->domain, "http");
        EXPECT_NE(delegate->failure->message.find("(curl error " + std::to_string(int(entry.code)) + ")"),
                  std::string::npos)
            << delegate->failure->message;
        EXPECT_TRUE(log.contains("curl error: " + std::to_string(int(entry.code))));
        EXPECT_FALSE(transfer->data());
    }
}

TEST(TransferTests, AddressLibcurlRefusesFailsWithoutStarting) {
    LogCapture log;
    auto delegate = std::make_shared<TransferDelegateRecorder>();
    auto transfer = makeTransfer("http://127.0.0.1/" + std::string(9'000'000, 'a'), delegate);
    ASSERT_TRUE(transfer);

    transfer->transfer();
    transfer->transfer();
    ASSERT_TRUE(delegate->waitForOutcome());
    kit::RunLoop::main().runOnce(0);

    EXPECT_EQ(delegate->failureCount, 1) << "a second transfer() must not run the request again";
    EXPECT_EQ(delegate->finishCount, 0);
    EXPECT_EQ(delegate->outcomeThread, std::this_thread::get_id());
    EXPECT_FALSE(log.contains("curl error:")) << "the request never started";
}

TEST(TransferTests, StalledServerFailsOnceTheLowSpeedLimitRunsOut) {
    LoopbackSocket stalled(true);
    ASSERT_GT(stalled.port(), 0);
    auto delegate = std::make_shared<TransferDelegateRecorder>();
    auto transfer = makeTransfer(stalled.url("/never"), delegate);
    ASSERT_TRUE(transfer);
    transfer->setLowSpeedLimit(1, 1);

    transfer->transfer();
    ASSERT_TRUE(delegate->waitForOutcome());

    EXPECT_EQ(delegate->failureCount, 1);
    EXPECT_EQ(transfer->curlCode(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(transfer->responseCode(), 0u);
}

TEST(TransferTests, ResponseLongerThanTheLimitFailsKeepingWhatFitted) {
    const std::string body = patternedBody(300 * 1024);
    LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/flood", [&](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "application/octet-stream");
        });
    });
    ASSERT_GT(server.port(), 0);
    auto delegate = std::make_shared<TransferDelegateRecorder>();
    auto transfer = makeTransfer(server.url("/flood"), delegate);
    ASSERT_TRUE(transfer);
    transfer->setMaximumDataLength(100 * 1024);

    transfer->transfer();
    ASSERT_TRUE(delegate->waitForOutcome());

    EXPECT_EQ(delegate->failureCount, 1);
    EXPECT_EQ(transfer->curlCode(), CURLE_WRITE_ERROR);
    ASSERT_TRUE(delegate->failure);
    EXPECT_NE(delegate->failure->message.find("longer than 102400 bytes"), std::string::npos)
        << delegate->failure->message;
    if (transfer->data()) {
        EXPECT_LE(transfer->data()->size(), 100u * 1024);
        EXPECT_TRUE(text(transfer->data()) == body.substr(0, transfer->data()->size()));
    }
}

TEST(TransferTests, RunningTransferOutlivesItsOwnerUntilItsCompletionIsDelivered) {
    LoopbackServer server([](httplib::Server& routes) {
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("still here", "text/plain");
        });
    });
    ASSERT_GT(server.port(), 0);
    std::string delivered;
    struct Reader : TransferDelegateRecorder {
        std::string* delivered;
        void downloadDidFinish(cURLTransfer& transfer) override {
            *delivered = text(transfer.data());
            TransferDelegateRecorder::downloadDidFinish(transfer);
        }
    };
    auto reader = std::make_shared<Reader>();
    reader->delivered = &delivered;
    auto transfer = makeTransfer(server.url("/hello"), reader);
    ASSERT_TRUE(transfer);
    std::weak_ptr<cURLTransfer> watched = transfer;

    transfer->transfer();
    transfer.reset();
    ASSERT_TRUE(reader->waitForOutcome());

    EXPECT_EQ(reader->finishCount, 1);
    EXPECT_EQ(delivered, "still here");
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return watched.expired(); }, 60))
        << "the finished transfer must be released";
}

TEST(TransferTests, DelegateThatWentAwayIsNotCalled) {
    LoopbackServer server([](httplib::Server& routes) {
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("nobody listens", "text/plain");
        });
    });
    ASSERT_GT(server.port(), 0);
    LoopbackSocket refusing(false);
    ASSERT_GT(refusing.port(), 0);
    auto calls = std::make_shared<int>(0);
    struct Counter : TransferDelegateRecorder {
        std::shared_ptr<int> calls;
        void downloadDidFinish(cURLTransfer&) override { ++*calls; }
        void downloadDidFailWithError(cURLTransfer&, const kit::Error&) override { ++*calls; }
    };

    for (const std::string& url : {server.url("/hello"), refusing.url("/hello")}) {
        SCOPED_TRACE(url);
        auto counter = std::make_shared<Counter>();
        counter->calls = calls;
        auto transfer = makeTransfer(url, counter);
        ASSERT_TRUE(transfer);
        std::weak_ptr<cURLTransfer> watched = transfer;
        transfer->transfer();
        transfer.reset();
        counter.reset();

        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return watched.expired(); }, 120));
        EXPECT_EQ(*calls, 0);
    }
}

TEST(TransferTests, DiagnosticFetchLogsTheVersionAndTheBody) {
    LoopbackServer server([](httplib::Server& routes) {
        routes.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html>welcome</html>", "text/html");
        });
    });
    ASSERT_GT(server.port(), 0);
    LogCapture log;

    cURLTransfer::test(server.url("/"));

    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return log.contains("downloaded string: <html>welcome</html>"); }, 120));
    EXPECT_TRUE(log.contains(std::string("cURL Version: ") + curl_version()));
}

TEST(TransferTests, RedactedAddressHidesCredentials) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.example.org/services/rest/"
         "?method=photos.upload&api_key=k123&auth_token=t456&api_sig=s789",
         "https://api.example.org/services/rest/"
         "?method=photos.upload&api_key=<redacted>&auth_token=<redacted>"
         "&api_sig=<redacted>"},
        {"http://host/login?email=a@b.c&password=hunter2#top",
         "http://host/login?email=a@b.c&password=<redacted>#top"},
        {"http://user:hunter2@host:8080/path?q=1", "http://user:<redacted>@host:8080/path?q=1"},
        {"http://host/x?session_key=abc&sig=def&Secret=ghi&PASS=jkl&frob=mno&access_token=pqr",
         "http://host/"
         "x?session_key=<redacted>&sig=<redacted>&Secret=<redacted>&PASS=<redacted>&frob=<redacted>"
         "&access_token=<redacted>"},
        {"http://host/path/with?no_value&title=Sunset", "http://host/path/with?no_value&title=Sunset"},
        {"http://host/plain", "http://host/plain"},
        {"", ""},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(cURLTransfer::redactedURL(url), expected) << url;
}

TEST(TransferTests, FailureMessageNeverShowsCredentials) {
    LoopbackSocket refusing(false);
    ASSERT_GT(refusing.port(), 0);
    LogCapture log;
    auto delegate = std::make_shared<TransferDelegateRecorder>();
    auto transfer = makeTransfer(refusing.url("/rest?api_key=k123&password=hunter2"), delegate);
    ASSERT_TRUE(transfer);

    transfer->transfer();
    ASSERT_TRUE(delegate->waitForOutcome());

    ASSERT_TRUE(delegate->failure);
    const std::string& message = delegate->failure->message;
    EXPECT_NE(message.find("/rest?api_key=<redacted>&password=<redacted>"), std::string::npos) << message;
    EXPECT_EQ(message.find("hunter2"), std::string::npos);
    EXPECT_EQ(message.find("k123"), std::string::npos);
    EXPECT_FALSE(log.contains("hunter2"));
}

} // namespace

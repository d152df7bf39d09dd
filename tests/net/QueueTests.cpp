#include "net/cURLTransfer.h"
#include "net/vlDownloadManager.h"
#include "tests/net/QueueSupport.h"

#include <gtest/gtest.h>

namespace {

using testing_support::GatedServer;
using testing_support::LoopbackServer;
using testing_support::LoopbackSocket;
using testing_support::QueueTest;
using testing_support::runUntil;

using RequestQueueTests = QueueTest;

/// A request that gives up after one second without data, so a stalled server fails it quickly.
class ImpatientRequest : public vlDownload {
protected:
    kit::Result<std::shared_ptr<cURLTransfer>> makeTransfer() override {
        auto transfer = vlDownload::makeTransfer();
        if (transfer)
            transfer.value()->setLowSpeedLimit(1, 1);
        return transfer;
    }
};

std::shared_ptr<vlDownload> makeRequest(const std::string& url,
                                        const std::shared_ptr<vlDownloadDelegate>& delegate,
                                        std::shared_ptr<vlDownload> entry = std::make_shared<vlDownload>()) {
    entry->setURL(url);
    entry->setDelegate(delegate);
    return entry;
}

std::string text(const std::optional<kit::Bytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

} // namespace

TEST_F(RequestQueueTests, RunsRequestsOneAfterAnotherAndForgetsEachOnceDone) {
    GatedServer server;
    ASSERT_GT(server.port(), 0);
    auto& queue = vlDownloadManager::manager();
    auto first = makeRequest(server.url("first"), delegate);
    auto second = makeRequest(server.url("second"), delegate);
    second->setFinishedSelector("photoWasSent:");

    first->addToManager();
    second->addToManager();
    ASSERT_TRUE(runUntil([&] { return server.hasArrived("first"); }));
    EXPECT_TRUE(first->active());
    EXPECT_EQ(queue.activeTransfer(), first);
    EXPECT_FALSE(second->active()) << "the second request must wait for the first";
    EXPECT_FALSE(second->transfer());
    EXPECT_TRUE(vlUploadManager::manager().transfers().empty()) << "requests belong in the request queue";

    first->setURL(server.url("elsewhere"));
    EXPECT_EQ(first->URL(), server.url("first")) << "a running entry keeps its address";

    server.release("first");
    ASSERT_TRUE(runUntil([&] { return server.hasArrived("second"); }));
    EXPECT_TRUE(first->completed());
    EXPECT_FALSE(first->active());
    EXPECT_EQ(queue.transfers(), std::vector<std::shared_ptr<vlDownload>>{second})
        << "a finished request leaves the queue at once";

    server.release("second");
    ASSERT_TRUE(runUntil([&] { return second->completed(); }));
    EXPECT_TRUE(queue.transfers().empty());
    EXPECT_FALSE(queue.activeTransfer());
    EXPECT_EQ(server.arrivals(), (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(delegate->events.size(), 2u);
    EXPECT_EQ(delegate->events[0].what, "downloadDidFinish:");
    EXPECT_EQ(delegate->events[0].entry, first.get());
    EXPECT_EQ(delegate->events[1].what, "photoWasSent:");
    EXPECT_EQ(delegate->events[1].entry, second.get());
    EXPECT_EQ(text(first->transfer()->data()), "<rsp stat=\"ok\">first</rsp>");
    EXPECT_FALSE(first->error());

    second->setURL(server.url("again"));
    second->begin();
    EXPECT_EQ(second->URL(), server.url("second")) << "a completed entry keeps its address";
    EXPECT_FALSE(second->active()) << "an entry never runs twice";
}

TEST_F(RequestQueueTests, LibcurlFailureCompletesTheEntryAndTheQueueMovesOn) {
    LoopbackSocket refusing(false);
    LoopbackSocket stalled(true);
    LoopbackServer working([](httplib::Server& routes) {
        routes.Get("/next", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("next one", "text/plain");
        });
    });
    ASSERT_GT(refusing.port(), 0);
    ASSERT_GT(stalled.port(), 0);
    ASSERT_GT(working.port(), 0);
    struct Case {
        const char* name;
        std::string url;
        CURLcode code;
    };
    const Case cases[] = {
        {"refused connection", refusing.url("/photo"), CURLE_COULDNT_CONNECT},
        {"stalled server", stalled.url("/never"), CURLE_OPERATION_TIMEDOUT},
        {"malformed address", "http://", CURLE_URL_MALFORMAT},
    };

    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        delegate->events.clear();
        auto failing = makeRequest(entry.url, delegate, std::make_shared<ImpatientRequest>());
        auto next = makeRequest(working.url("/next"), delegate);
        failing->addToManager();
        next->addToManager();
        ASSERT_TRUE(runUntil([&] { return next->completed(); }));

        EXPECT_TRUE(failing->completed());
        EXPECT_FALSE(failing->active());
        ASSERT_EQ(delegate->events.size(), 2u);
        EXPECT_EQ(delegate->events[0].what, "failed") << "a failure is not reported as a success";
        EXPECT_EQ(delegate->events[0].entry, failing.get());
        ASSERT_TRUE(delegate->events[0].error);
        const std::string& message = delegate->events[0].error->message;
        EXPECT_NE(message.find("(curl error " + std::to_string(int(entry.code)) + ")"), std::string::npos)
            << message;
        EXPECT_GT(message.find(" (curl error"), entry.url.size() + 2)
            << "the message names the address and says what went wrong: " << message;
        EXPECT_EQ(failing->error()->message, message);
        EXPECT_EQ(delegate->events[1].what, "downloadDidFinish:");
        EXPECT_EQ(delegate->events[1].entry, next.get());
        EXPECT_EQ(text(next->transfer()->data()), "next one");
        EXPECT_TRUE(vlDownloadManager::manager().transfers().empty());
    }
}

#include "net/cURLPost.h"

#include "tests/net/LoopbackServer.h"
#include "tests/net/TransferDelegateRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::LoopbackServer;
using testing_support::LoopbackSocket;
using testing_support::TransferDelegateRecorder;

/// One part of a multipart body as the server saw it.
struct ReceivedPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;

    bool operator==(const ReceivedPart&) const = default;
};

void PrintTo(const ReceivedPart& part, std::ostream* out) {
    *out << "{" << part.name << ", " << part.filename << ", " << part.contentType << ", "
         << part.content.size() << " bytes}";
}

/// A server that records the parts of every form posted to /upload, in the order they arrived.
class FormServer {
public:
    explicit FormServer(std::string reply)
        : m_reply(std::move(reply)), m_server([this](httplib::Server& routes) {
              routes.Post("/upload", [this](const httplib::Request& request, httplib::Response& response,
                                            const httplib::ContentReader& reader) {
                  receive(request, reader);
                  response.set_content(m_reply, "text/xml");
              });
          }) {}

    const LoopbackServer& server() const { return m_server; }

    std::vector<ReceivedPart> parts() const {
        std::lock_guard lock(m_mutex);
        return m_parts;
    }
    std::string requestContentType() const {
        std::lock_guard lock(m_mutex);
        return m_requestContentType;
    }

private:
    void receive(const httplib::Request& request, const httplib::ContentReader& reader) {
        std::vector<ReceivedPart> parts;
        reader(
            [&](const httplib::MultipartFormData& header) {
                parts.push_back({header.name, header.filename, header.content_type, ""});
                return true;
            },
            [&](const char* data, std::size_t length) {
                parts.back().content.append(data, length);
                return true;
            });
        std::lock_guard lock(m_mutex);
        m_parts = std::move(parts);
        m_requestContentType = request.get_header_value("Content-Type");
    }

    const std::string m_reply;
    mutable std::mutex m_mutex;
    std::vector<ReceivedPart> m_parts;
    std::string m_requestContentType;
    LoopbackServer m_server; // last: it serves from its own thread as soon as it exists
};

kit::Bytes photoBytes(std::size_t length) {
    kit::Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t((i * 131 + i / 7) % 256);
    // Bytes that a careless encoder would cut or mangle.
    const std::string tricky("\0\r\n--boundary\r\n\0", 16);
    if (length >= tricky.size())
        std::copy(tricky.begin(), tricky.end(), bytes.begin() + length / 2);
    return bytes;
}

std::shared_ptr<cURLPost> makePost(const std::string& url,
                                   const std::shared_ptr<TransferDelegateRecorder>& delegate) {
    auto created = cURLPost::create();
    EXPECT_TRUE(created.ok());
    if (!created)
        return nullptr;
    std::shared_ptr<cURLPost> post = created.value();
    post->setDelegate(delegate);
    post->setURL(url);
    return post;
}

TEST(PostTests, FormArrivesFieldByFieldInOrderAndByteExact) {
    FormServer form("<rsp stat=\"ok\"><photoid>42</photoid></rsp>");
    ASSERT_GT(form.server().port(), 0);
    const kit::Bytes photo = photoBytes(70'000);
    const kit::Bytes thumbnail = photoBytes(300);
    auto delegate = std::make_shared<TransferDelegateRecorder>();
    auto post = makePost(form.server().url("/upload"), delegate);
    ASSERT_TRUE(post);

    post->setUploadType("image/jpg");
    post->setValue(std::string("k123"), "api_key");
    post->setValue(photo, "photo");
    post->setValue(std::string("Sunset über Zürich"), "title");
    post->setValue(std::string(), "description");
    post->setValue(thumbnail, "thumbnail");
    post->setValue(std::string("a\0b", 3), "binary_text");
    post->setup();
    post->transfer();
    ASSERT_TRUE(delegate->waitForOutcome());

    EXPECT_EQ(delegate->finishCount, 1);
    EXPECT_EQ(delegate->outcomeThread, std::this_thread::get_id());
    EXPECT_EQ(post->responseCode(), 200u);
    ASSERT_TRUE(post->data());
    EXPECT_EQ(std::string(post->data()->begin(), post->data()->end()),
              "<rsp stat=\"ok\"><photoid>42</photoid></rsp>");
    EXPECT_EQ(form.requestContentType().rfind("multipart/form-data; boundary=", 0), 0u)
        << form.requestContentType();
    const std::vector<ReceivedPart> expected = {
        {"api_key", "", "", "k123"},
        {"photo", "photo.jpg", "image/jpg", std::string(photo.begin(), photo.end())},
        {"title", "", "", "Sunset über Zürich"},
        {"description", "", "", ""},
        {"thumbnail", "photo.jpg", "image/jpg", std::string(thumbnail.begin(), thumbnail.end())},
        {"binary_text", "", "", std::string("a\0b", 3)},
    };
    EXPECT_EQ(form.parts(), expected);
}

TEST(PostTests, ProgressCountersReachTheSizesSentAndReceived) {
    const std::string reply(200'000, 'r');
    FormServer form(reply);
    ASSERT_GT(form.server().port(), 0);
    const kit::Bytes photo = photoBytes(3 * 1024 * 1024);
    auto delegate = std::make_shared<TransferDelegateRecorder>();
    auto post = makePost(form.server().url("/upload"), delegate);
    ASSERT_TRUE(post);
    post->setUploadType("image/jpeg");
    post->setValue(photo, "photo");
    post->setup();

    // The main thread polls the counters while the transfer thread writes them, as the progress display does.
    auto highestSeen = std::make_shared<std::uint32_t>(0);
    kit::TimerHandle poll =
        kit::RunLoop::main().scheduleTimer(0.001, true, [highestSeen, watched = std::weak_ptr(post)] {
            if (auto post = watched.lock())
                *highestSeen = std::max(*highestSeen, post->bytesUploaded());
        });
    post->transfer();
    ASSERT_TRUE(delegate->waitForOutcome());
    poll.invalidate();

    EXPECT_EQ(delegate->finishCount, 1);
    EXPECT_GE(post->bytesUploadable(), photo.size()) << "the form holds the whole photo";
    EXPECT_EQ(post->bytesUploaded(), post->bytesUploadable());
    EXPECT_LE(*highestSeen, post->bytesUploadable());
    EXPECT_EQ(post->bytesDownloadable(), reply.size());
    EXPECT_EQ(post->bytesDownloaded(), reply.size());
    EXPECT_GT(delegate->progressReports, 0);
    EXPECT_EQ(delegate->receiveReports.load(), delegate->progressReports.load());
    EXPECT_FALSE(delegate->nonzeroLengthReported) << "progress reports come with length 0";
    EXPECT_FALSE(delegate->progressOnMainThread) << "progress is reported on the transfer's thread";
    ASSERT_TRUE(post->data());
    EXPECT_EQ(post->data()->size(), reply.size());
}

TEST(PostTests, RefusedPostFailsOnTheMainThread) {
    LoopbackSocket refusing(false);
    ASSERT_GT(refusing.port(), 0);
    auto delegate = std::make_shared<TransferDelegateRecorder>();
    auto post = makePost(refusing.url("/upload"), delegate);
    ASSERT_TRUE(post);
    post->setUploadType("image/jpg");
    post->setValue(photoBytes(1000), "photo");
    post->setup();

    post->transfer();
    ASSERT_TRUE(delegate->waitForOutcome());

    EXPECT_EQ(delegate->failureCount, 1);
    EXPECT_EQ(delegate->finishCount, 0);
    EXPECT_EQ(delegate->outcomeThread, std::this_thread::get_id());
    EXPECT_EQ(post->curlCode(), CURLE_COULDNT_CONNECT);
    EXPECT_EQ(post->bytesUploaded(), 0u);
}

} // namespace

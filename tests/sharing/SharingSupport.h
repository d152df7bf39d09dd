#pragma once

#include "core/_vltPrefs.h"
#include "kit/foundation/Defaults.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltItem.h"
#include "net/DigestAdditions.h"
#include "net/vlDownloadManager.h"
#include "net/vlUploadManager.h"
#include "sharing/vltSendTarget.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

/// Runs the main loop until done answers true; false when it never does.
inline bool runUntil(const std::function<bool()>& done) {
    return kit::RunLoop::main().runUntil(done, 60);
}

/// One field of a multipart form, as the server received it.
struct FormField {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

/// One request as a fake service received it.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::vector<FormField> fields;

    /// The form field's content, or the query parameter, of that name.
    std::optional<std::string> parameter(const std::string& name) const {
        for (const auto& field : fields)
            if (field.name == name)
                return field.content;
        auto found = query.find(name);
        return found == query.end() ? std::nullopt : std::optional(found->second);
    }
    const FormField* field(const std::string& name) const {
        for (const auto& field : fields)
            if (field.name == name)
                return &field;
        return nullptr;
    }
    std::vector<std::string> fieldNames() const {
        std::vector<std::string> names;
        for (const auto& field : fields)
            names.push_back(field.name);
        return names;
    }
    /// Every plain parameter (query or form text), the signature and file fields left out.
    std::map<std::string, std::string> signedParameters(const std::string& signatureName) const {
        std::map<std::string, std::string> parameters = query;
        for (const auto& field : fields)
            if (field.filename.empty())
                parameters[field.name] = field.content;
        parameters.erase(signatureName);
        return parameters;
    }
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml";
};

/// A web service on 127.0.0.1: every GET and POST is recorded, its form fields in the order they came,
/// and answered by the test's handler, which runs on the server's thread.
class FakeService {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    explicit FakeService(Handler handler)
        : m_handler(std::move(handler)), m_server([this](httplib::Server& routes) {
              // One request per connection, so that stopping never waits for an idle client to leave.
              routes.set_keep_alive_max_count(1);
              routes.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
                  answer(received(request), response);
              });
              routes.Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& reader) {
                  ReceivedRequest got = received(request);
                  if (request.is_multipart_form_data()) {
                      reader(
                          [&](const httplib::MultipartFormData& field) {
                              got.fields.push_back({field.name, field.filename, field.content_type, ""});
                              return true;
                          },
                          [&](const char* data, std::size_t length) {
                              got.fields.back().content.append(data, length);
                              return true;
                          });
                  }
                  answer(got, response);
              });
          }) {}

    int port() const { return m_server.port(); }
    /// The base address the services' host settings take.
    std::string base() const { return m_server.url(""); }

    std::vector<ReceivedRequest> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::size_t requestCount() const { return requests().size(); }

private:
    static ReceivedRequest received(const httplib::Request& request) {
        ReceivedRequest got{request.method, request.path, {}, {}};
        for (const auto& [name, value] : request.params)
            got.query[name] = value;
        return got;
    }
    void answer(const ReceivedRequest& got, httplib::Response& response) {
        Reply reply = m_handler(got);
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(got);
        }
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
        kit::RunLoop::main().post([] {}); // wakes a test waiting on the main loop
    }

    Handler m_handler;
    mutable std::mutex m_mutex;
    std::vector<ReceivedRequest> m_requests;
    LoopbackServer m_server; // last: it serves from its own thread as soon as it exists
};

/// A server on 127.0.0.1 that takes each connection, reads the request and hangs up without answering.
class HangingUpServer {
public:
    HangingUpServer() : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::listen(m_socket, 8) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            for (int client; (client = ::accept(m_socket, nullptr, nullptr)) >= 0;) {
                char request[4096];
                (void)::recv(client, request, sizeof request, 0);
                ::close(client);
            }
        });
    }
    ~HangingUpServer() {
        ::shutdown(m_socket, SHUT_RDWR); // ends the wait in accept()
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_socket);
    }
    HangingUpServer(const HangingUpServer&) = delete;
    HangingUpServer& operator=(const HangingUpServer&) = delete;

    int port() const { return m_port; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    int m_socket;
    int m_port = 0;
    std::thread m_thread;
};

/// What the send targets asked of the screens, in order.
class RecordingScreens : public vltSendTargetDelegate {
public:
    struct Page {
        std::string URL;
        vltSendTarget* target;
    };
    struct Outcome {
        std::shared_ptr<vltEditableItem> item;
        std::optional<std::string> failure;
    };

    void showAuthorizationPage(const std::string& URL, vltSendTarget* target) override {
        pages.push_back({URL, target});
        calls.push_back("show");
    }
    void hideAuthorizationPage() override { calls.push_back("hide"); }
    void clearAuthorizationPage() override { calls.push_back("clear"); }
    void alert(const std::string& message) override { alerts.push_back(message); }
    void openSignInForm(vltSendTarget&) override { calls.push_back("openSignInForm"); }
    void closeSignInForm() override { calls.push_back("closeSignInForm"); }
    void signInCheckFinished() override { calls.push_back("signInCheckFinished"); }
    void settingsChanged(vltSendTarget&) override { ++settingsChanges; }
    void deselectSendRow() override {}
    void itemWasSent(vltSendTarget&, const std::shared_ptr<vltEditableItem>& item) override {
        outcomes.push_back({item, std::nullopt});
    }
    void itemWasNotSent(vltSendTarget&, const std::shared_ptr<vltEditableItem>& item,
                        const std::string& reason) override {
        outcomes.push_back({item, reason});
    }

    bool called(const std::string& call) const { return std::count(calls.begin(), calls.end(), call) > 0; }

    std::vector<Page> pages;
    std::vector<std::string> calls;
    std::vector<std::string> alerts;
    std::vector<Outcome> outcomes;
    int settingsChanges = 0;
};

/// Points every service host setting at the fake service.
inline void pointServicesAt(const FakeService& service) {
    for (const char* key :
         {"flickrWebHost", "flickrAPIHost", "facebookAPIHost", "facebookWebHost", "tumblrHost"})
        ASSERT_TRUE(kit::Defaults::standard().setValue(key, service.base()));
}

/// A test in a fresh home folder whose pictures folder is its own, with the screens recorded and the
/// services' host settings pointing at a fake service.
class SharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
        vltSendTarget::setDelegate(screens);
    }
    void TearDown() override {
        EXPECT_TRUE(runUntil([] {
            return vlDownloadManager::manager().transfers().empty() &&
                   vlUploadManager::manager().transfers().empty();
        })) << "the queues never drained";
        ::unsetenv("XDG_PICTURES_DIR");
    }

    /// A photo imported from a real JPEG file of that size.
    vltItemPtr importPhoto(int width = 1600, int height = 1200) {
        std::string path = pictures.path() + "/source.jpg";
        writeJpeg(path, makeCoordinateImage(width, height));
        auto item = vltItem::itemWithImageFile(path);
        EXPECT_TRUE(item) << (item ? "" : item.error().describe());
        return item ? item.value() : nullptr;
    }

    /// Runs the loop until the screens heard the fate of count photos.
    bool waitForOutcomes(std::size_t count = 1) {
        return runUntil([&] { return screens->outcomes.size() >= count; });
    }

    TemporaryHome home;
    TemporaryFolder pictures;
    std::shared_ptr<RecordingScreens> screens = std::make_shared<RecordingScreens>();
};

/// The size of a JPEG as its header says; nothing when it is not one.
inline std::optional<kit::Size> jpegSize(const std::string& bytes) {
    auto image = kit::decodeImage(kit::Bytes(bytes.begin(), bytes.end()));
    if (!image)
        return std::nullopt;
    return image.value()->size();
}

/// The parameter names in the services' signing order, written here apart from the clients' own.
inline std::vector<std::string> signingOrder(const std::map<std::string, std::string>& parameters) {
    std::vector<std::string> names;
    for (const auto& [name, value] : parameters)
        names.push_back(name);
    auto lowered = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return lowered(a) < lowered(b); });
    return names;
}

} // namespace testing_support

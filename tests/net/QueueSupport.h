#pragma once

#include "imaging/vltPipeline.h"
#include "kit/foundation/RunLoop.h"
#include "net/cURLPost.h"
#include "net/vlDownload.h"
#include "net/vlTransferDisplay.h"
#include "net/vlUploadManager.h"
#include "net/vltItemUpload.h"
#include "tests/imaging/FakeEditableItem.h"
#include "tests/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

/// Runs the main loop until done answers true; false when it never does.
inline bool runUntil(const std::function<bool()>& done) {
    return kit::RunLoop::main().runUntil(done, 120);
}

/// Records, in order, how every entry it is the delegate of ended.
class RecordingDelegate : public vlDownloadDelegate {
public:
    struct Event {
        std::string what; // the selector, or "failed"
        const vlDownload* entry = nullptr;
        std::optional<kit::Error> error;
    };

    const kit::SelectorTable& selectors() const override {
        static const auto table = kit::SelectorTable::of<RecordingDelegate>(
            vlDownloadDelegate::selectors(), {{"downloadDidFinish:", &RecordingDelegate::downloadDidFinish},
                                              {"photoWasSent:", &RecordingDelegate::photoWasSent}});
        return table;
    }
    void downloadDidFailWithError(vlDownload& download, const kit::Error& error) override {
        events.push_back({"failed", &download, error});
    }

    /// The entries in the order they ended.
    std::vector<const vlDownload*> order() const {
        std::vector<const vlDownload*> entries;
        for (const Event& event : events)
            entries.push_back(event.entry);
        return entries;
    }
    bool heardOf(const std::shared_ptr<vlDownload>& entry) const {
        for (const Event& event : events)
            if (event.entry == entry.get())
                return true;
        return false;
    }

    std::vector<Event> events;

private:
    void record(const char* what, const std::shared_ptr<kit::Object>& argument) {
        events.push_back({what, dynamic_cast<const vlDownload*>(argument.get()), std::nullopt});
    }
    void downloadDidFinish(const std::shared_ptr<kit::Object>& entry) { record("downloadDidFinish:", entry); }
    void photoWasSent(const std::shared_ptr<kit::Object>& entry) { record("photoWasSent:", entry); }
};

/// A loopback server whose answers to /hold/NAME wait until the test releases NAME, so a test decides
/// when each transfer ends. Every request body it receives is kept by name.
class GatedServer {
public:
    GatedServer()
        : m_server([this](httplib::Server& routes) {
              auto handler = [this](const httplib::Request& request, httplib::Response& response) {
                  std::string name = request.matches[1];
                  std::string photo =
                      request.has_file("photo") ? request.get_file_value("photo").content : "";
                  hold(name, photo);
                  response.set_content(reply(name), "text/xml");
              };
              routes.Get(R"(/hold/(\w+))", handler);
              routes.Post(R"(/hold/(\w+))", handler);
          }) {}
    ~GatedServer() { releaseAll(); } // blocked handlers would keep the server from stopping

    int port() const { return m_server.port(); }
    std::string url(const std::string& name) const { return m_server.url("/hold/" + name); }

    /// Answers NAME's requests with reply from now on.
    void setReply(const std::string& name, std::string reply) {
        std::lock_guard lock(m_mutex);
        m_replies[name] = std::move(reply);
    }
    void release(const std::string& name) {
        std::lock_guard lock(m_mutex);
        m_released.insert(name);
        m_changed.notify_all();
    }
    void releaseAll() {
        std::lock_guard lock(m_mutex);
        m_releaseAll = true;
        m_changed.notify_all();
    }
    /// The names requested so far, in arrival order.
    std::vector<std::string> arrivals() const {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    bool hasArrived(const std::string& name) const {
        auto names = arrivals();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    /// The file field "photo" of NAME's request.
    std::string photo(const std::string& name) const {
        std::lock_guard lock(m_mutex);
        auto found = m_photos.find(name);
        return found == m_photos.end() ? "" : found->second;
    }

private:
    void hold(const std::string& name, const std::string& photo) {
        std::unique_lock lock(m_mutex);
        m_arrivals.push_back(name);
        m_photos[name] = photo;
        // A test waiting on the main loop for this arrival looks again only once the loop wakes.
        kit::RunLoop::main().post([] {});
        m_changed.wait(lock, [&] { return m_releaseAll || m_released.count(name); });
    }
    std::string reply(const std::string& name) const {
        std::lock_guard lock(m_mutex);
        auto found = m_replies.find(name);
        return found == m_replies.end() ? "<rsp stat=\"ok\">" + name + "</rsp>" : found->second;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_released;
    bool m_releaseAll = false;
    std::vector<std::string> m_arrivals;
    std::map<std::string, std::string> m_photos;
    std::map<std::string, std::string> m_replies;
    LoopbackServer m_server; // last: it serves from its own thread as soon as it exists
};

/// A photo with a picture, or without one (its file is gone), and presets made from the filters.
class PictureItem : public FakeEditableItem {
public:
    explicit PictureItem(kit::ImagePtr picture) : m_picture(std::move(picture)) {}

    kit::ImagePtr croppedImage() override { return m_picture; }
    kit::ImagePtr imageCroppedToSize(kit::Size) override { return m_picture; }

private:
    kit::ImagePtr m_picture;
};

/// An upload that posts its photo as the file field "photo", the way the service clients do.
class PhotoUpload : public vltItemUpload {
public:
    /// Whether the photo was encoded every time the queue began the upload.
    bool hadPhotoWhenBegun = true;

protected:
    kit::Result<std::shared_ptr<cURLTransfer>> makeTransfer() override {
        if (!JPEG()) {
            hadPhotoWhenBegun = false;
            return kit::makeError("test", "begun without its photo");
        }
        auto post = cURLPost::create();
        if (!post)
            return post.error();
        post.value()->setURL(URL());
        post.value()->setUploadType("image/jpeg");
        post.value()->setValue(*JPEG(), "photo");
        post.value()->setup();
        return std::shared_ptr<cURLTransfer>(post.value());
    }
};

/// Every test starts with both queues empty and leaves them empty, with no display observers.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vlDownloadManager::manager().transfers().empty());
        ASSERT_TRUE(vlUploadManager::manager().transfers().empty());
    }
    void TearDown() override {
        vlTransferDisplay::setObservers({}, {});
        EXPECT_TRUE(runUntil([] {
            return vlDownloadManager::manager().transfers().empty() &&
                   vlUploadManager::manager().transfers().empty();
        })) << "the queues never drained";
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

} // namespace testing_support

#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "net/vlFakeUpload.h"
#include "net/vltItemUploadDelegate.h"
#include "tests/net/QueueSupport.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

using testing_support::GatedServer;
using testing_support::PhotoUpload;
using testing_support::PictureItem;
using testing_support::QueueTest;
using testing_support::runUntil;

using UploadQueueTests = QueueTest;
using Status = vlTransferDisplay::Status;

const kit::Size kUploadSize{1000, 1000};

std::shared_ptr<PictureItem> makeItem(int width = 160, int height = 120) {
    return std::make_shared<PictureItem>(testing_support::makeCoordinateImage(width, height));
}

template <typename Upload = PhotoUpload>
std::shared_ptr<Upload> makeUpload(const std::string& url,
                                   const std::shared_ptr<vlDownloadDelegate>& delegate,
                                   const std::shared_ptr<vltEditableItem>& item) {
    auto upload = std::make_shared<Upload>();
    upload->setURL(url);
    upload->setDelegate(delegate);
    upload->setItem(item);
    return upload;
}

std::string text(const kit::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

/// What the transfer display was told, and whether it was always told on the main thread.
struct DisplayRecorder {
    DisplayRecorder() {
        vlTransferDisplay::setObservers([this](const Status& status) { record(updates, status); },
                                        [this](const Status& status) { record(progress, status); });
    }
    void record(std::vector<Status>& list, const Status& status) {
        if (std::this_thread::get_id() != mainThread)
            toldOffTheMainThread = true;
        list.push_back(status);
    }
    bool sawUpdate(const std::function<bool(const Status&)>& matches) const {
        return std::any_of(updates.begin(), updates.end(), matches);
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Status> updates;
    std::vector<Status> progress;
    bool toldOffTheMainThread = false;
};

} // namespace

TEST_F(UploadQueueTests, UploadsGoOutInTheOrderTheirPhotosAreReadyAndLeaveTogether) {
    GatedServer server;
    ASSERT_GT(server.port(), 0);
    DisplayRecorder display;
    auto& queue = vlUploadManager::manager();
    const std::vector<std::string> names = {"photo1", "photo2", "photo3"};
    std::vector<std::shared_ptr<PictureItem>> items = {makeItem(160, 120), makeItem(120, 160),
                                                       makeItem(90, 90)};
    std::vector<std::shared_ptr<PhotoUpload>> uploads;
    for (std::size_t i = 0; i < 3; ++i) {
        uploads.push_back(makeUpload(server.url(names[i]), delegate, items[i]));
        uploads[i]->addToManager();
    }
    ASSERT_EQ(queue.transfers().size(), 3u);
    EXPECT_TRUE(vlDownloadManager::manager().transfers().empty()) << "uploads belong in the upload queue";
    EXPECT_FALSE(queue.activeTransfer()) << "no photo is encoded yet";

    uploads[1]->renderItem(items[1], kUploadSize);
    ASSERT_TRUE(runUntil([&] { return server.hasArrived("photo2"); }));
    EXPECT_FALSE(uploads[0]->active());
    EXPECT_TRUE(
        display.sawUpdate([](const Status& s) { return s.uploadCount == 3 && s.activeUpload == 1u; }));

    uploads[0]->renderItem(items[0], kUploadSize);
    ASSERT_TRUE(runUntil([&] { return server.hasArrived("photo1"); }));
    EXPECT_TRUE(uploads[1]->active()) << "the photo ready first keeps going while the earlier one starts";

    uploads[2]->renderItem(items[2], kUploadSize);
    ASSERT_TRUE(runUntil([&] { return uploads[2]->ready(); }));
    EXPECT_FALSE(uploads[2]->active()) << "the third waits while an upload before it runs";

    server.release("photo2");
    ASSERT_TRUE(runUntil([&] { return uploads[1]->completed(); }));
    EXPECT_FALSE(uploads[2]->active()) << "upload 1 is still running";
    EXPECT_EQ(queue.transfers().size(), 3u) << "finished uploads stay until the batch is done";
    EXPECT_EQ(queue.activeTransfer(), uploads[0]);

    server.release("photo1");
    ASSERT_TRUE(runUntil([&] { return server.hasArrived("photo3"); }));
    EXPECT_EQ(queue.transfers().size(), 3u);
    std::uint64_t finishedBytes = uploads[0]->bytesUploadable() + uploads[1]->bytesUploadable();
    EXPECT_TRUE(display.sawUpdate([&](const Status& s) {
        return s.uploadCount == 3 && s.uploadsCompleted == 2 && s.activeUpload == 2u && s.requestCount == 0 &&
               s.bytesUploadable >= finishedBytes && s.bytesUploaded >= finishedBytes;
    })) << "the display counts the finished photos and their bytes while the last one goes";

    server.release("photo3");
    ASSERT_TRUE(runUntil([&] { return uploads[2]->completed(); }));
    EXPECT_TRUE(queue.transfers().empty()) << "the batch leaves the queue together";
    EXPECT_EQ(display.updates.back(), Status{});
    EXPECT_EQ(server.arrivals(), (std::vector<std::string>{"photo2", "photo1", "photo3"}));
    EXPECT_EQ(delegate->order(),
              (std::vector<const vlDownload*>{uploads[1].get(), uploads[0].get(), uploads[2].get()}));

    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const auto& upload = *uploads[i];
        EXPECT_TRUE(upload.hadPhotoWhenBegun) << "begun before its photo was encoded";
        ASSERT_TRUE(upload.JPEG());
        auto expected = kit::encodeJpeg(*upload.pipeline()->processedImage(), 0.75);
        ASSERT_TRUE(expected);
        EXPECT_TRUE(*upload.JPEG() == expected.value()) << "the rendered photo at quality 0.75";
        EXPECT_TRUE(server.photo(names[i]) == text(*upload.JPEG())) << "the server got other bytes";
        auto decoded = kit::decodeImage(*upload.JPEG());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded.value()->size(), items[i]->imageCroppedToSize(kUploadSize)->size());
        EXPECT_GT(upload.bytesUploadable(), upload.JPEG()->size()) << "the form carries the photo";
        EXPECT_EQ(upload.bytesUploaded(), upload.bytesUploadable());
        ASSERT_TRUE(upload.xml());
        EXPECT_EQ(upload.xml()->stringValueForXPath("/rsp"), names[i]) << "the reply is kept, parsed";
    }
    EXPECT_FALSE(display.progress.empty()) << "upload progress reaches the display";
    EXPECT_TRUE(std::any_of(display.progress.begin(), display.progress.end(),
                            [](const Status& s) { return s.bytesUploadable > 0; }));
    EXPECT_FALSE(display.toldOffTheMainThread);
}

TEST_F(UploadQueueTests, RequestAndUploadRunAtTheSameTime) {
    GatedServer server;
    ASSERT_GT(server.port(), 0);
    auto item = makeItem();
    auto upload = makeUpload(server.url("upload"), delegate, item);
    upload->renderItem(item, kUploadSize);
    auto request = std::make_shared<vlDownload>();
    request->setURL(server.url("request"));
    request->setDelegate(delegate);

    upload->addToManager();
    request->addToManager();
    ASSERT_TRUE(runUntil([&] { return server.hasArrived("request") && server.hasArrived("upload"); }));
    EXPECT_TRUE(request->active());
    EXPECT_TRUE(upload->active());
    EXPECT_EQ(vlDownloadManager::manager().activeTransfer(), request);
    EXPECT_EQ(vlUploadManager::manager().activeTransfer(), upload);

    server.release("upload");
    ASSERT_TRUE(runUntil([&] { return upload->completed(); }));
    EXPECT_TRUE(request->active()) << "the request does not depend on the upload";
    server.release("request");
    ASSERT_TRUE(runUntil([&] { return request->completed(); }));
    EXPECT_EQ(delegate->order(), (std::vector<const vlDownload*>{upload.get(), request.get()}));
}

TEST_F(UploadQueueTests, PhotoThatRendersToNothingFailsAndTheQueueGoesOn) {
    GatedServer server;
    ASSERT_GT(server.port(), 0);
    server.releaseAll();
    auto missing = std::make_shared<PictureItem>(nullptr);
    auto present = makeItem();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<vlDownload>()> make;
    };
    const Case cases[] = {
        {"upload", [&] { return makeUpload(server.url("missing"), delegate, missing); }},
        {"saved-photos entry",
         [&] {
             auto entry = std::make_shared<vlFakeUpload>();
             entry->setDelegate(delegate);
             return entry;
         }},
    };

    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        delegate->events.clear();
        auto failing = entry.make();
        auto next = makeUpload(server.url("present"), delegate, present);
        failing->addToManager();
        next->addToManager();
        failing->renderItem(missing, kUploadSize);
        next->renderItem(present, kUploadSize);
        ASSERT_TRUE(runUntil([&] { return failing->completed() && next->completed(); }));

        ASSERT_EQ(delegate->events.size(), 2u);
        const auto& failure =
            delegate->events[0].entry == failing.get() ? delegate->events[0] : delegate->events[1];
        EXPECT_EQ(failure.what, "failed");
        ASSERT_TRUE(failure.error);
        EXPECT_EQ(failure.error->message, "the photo could not be rendered");
        EXPECT_TRUE(delegate->heardOf(next));
        EXPECT_FALSE(next->error());
        EXPECT_FALSE(failing->transfer()) << "nothing was sent for the missing photo";
        EXPECT_FALSE(server.hasArrived("missing"));
        ASSERT_TRUE(runUntil([] {
            return vlDownloadManager::manager().transfers().empty() &&
                   vlUploadManager::manager().transfers().empty();
        }));
    }
}

namespace {

/// Reads the service's error code the way the service clients do; code 98 is a refused login.
class ServiceUpload : public PhotoUpload {
public:
    int errorCode() const override { return xml() ? xml()->intValueForXPath("/rsp/err/@code") : 0; }
    bool authorizationError() const override { return errorCode() == 98; }
};

/// A send target that records the re-login calls among the entry's outcome.
class RecordingTarget : public vltItemUploadDelegate {
public:
    const kit::SelectorTable& selectors() const override {
        static const auto table = kit::SelectorTable::of<RecordingTarget>(
            vltItemUploadDelegate::selectors(),
            {{"downloadDidFinish:", &RecordingTarget::downloadDidFinish}});
        return table;
    }
    void setItemToSendWhenLoggedIn(std::shared_ptr<vltEditableItem> item) override {
        itemToSend = item;
        calls.push_back("setItemToSendWhenLoggedIn");
    }
    void localLogout() override { calls.push_back("localLogout"); }
    void login() override { calls.push_back("login"); }
    void downloadDidFailWithError(vlDownload&, const kit::Error&) override { calls.push_back("failed"); }

    std::vector<std::string> calls;
    std::shared_ptr<vltEditableItem> itemToSend;

private:
    void downloadDidFinish(const std::shared_ptr<kit::Object>&) { calls.push_back("downloadDidFinish:"); }
};

} // namespace

TEST_F(UploadQueueTests, RefusedLoginSignsInAgainKeepingThePhoto) {
    GatedServer server;
    ASSERT_GT(server.port(), 0);
    server.releaseAll();
    server.setReply("refused", R"(<rsp stat="fail"><err code="98" msg="Invalid auth token"/></rsp>)");
    server.setReply("accepted", R"(<rsp stat="ok"><photoid>1234</photoid></rsp>)");
    struct Case {
        const char* name;
        int errorCode;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"refused", 98, {"setItemToSendWhenLoggedIn", "localLogout", "login", "downloadDidFinish:"}},
        {"accepted", 0, {"downloadDidFinish:"}},
    };

    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto target = std::make_shared<RecordingTarget>();
        auto item = makeItem();
        auto upload = makeUpload<ServiceUpload>(server.url(entry.name), target, item);
        upload->renderItem(item, kUploadSize);
        upload->addToManager();
        ASSERT_TRUE(runUntil([&] { return upload->completed(); }));

        EXPECT_EQ(upload->errorCode(), entry.errorCode);
        EXPECT_EQ(target->calls, entry.calls);
        EXPECT_EQ(target->itemToSend, entry.errorCode ? item : nullptr);
        EXPECT_FALSE(upload->error()) << "a refused login completes the upload normally";
        EXPECT_TRUE(vlUploadManager::manager().transfers().empty());
    }
}

namespace {

/// The pictures folder is a fresh temporary folder for each test.
class SavedPhotosTests : public QueueTest {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        ::setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
    }
    void TearDown() override {
        QueueTest::TearDown();
        ::unsetenv("XDG_PICTURES_DIR");
    }

    std::shared_ptr<vlFakeUpload> save(const std::shared_ptr<vltEditableItem>& item) {
        auto entry = std::make_shared<vlFakeUpload>();
        entry->setDelegate(delegate);
        entry->renderItem(item, kUploadSize);
        entry->addToManager();
        return entry;
    }

    testing_support::TemporaryFolder pictures;
};

} // namespace

TEST_F(SavedPhotosTests, RenderedPhotoIsAddedToTheAlbumWithoutReplacingAnyPhoto) {
    std::string album = vlFakeUpload::savedPhotosAlbumDirectory();
    EXPECT_EQ(album, pictures.path() + "/Saved Photos");
    auto item = std::make_shared<PictureItem>(testing_support::makeSolidImage(200, 150, 0x3366cc));
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::string expected;
    };
    const Case cases[] = {
        {"no album yet", {}, "IMG_0001.jpg"},
        {"album with photos", {"IMG_0001.jpg"}, "IMG_0002.jpg"},
        {"names taken past the count", {"IMG_0003.jpg", "IMG_0004.jpg", "notes.txt"}, "IMG_0005.jpg"},
    };

    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(kit::removeTree(album));
        if (!entry.existing.empty()) {
            ASSERT_TRUE(kit::createDirectories(album));
        }
        for (const auto& name : entry.existing)
            ASSERT_TRUE(kit::writeFileAtomically(album + "/" + name, kit::Bytes{'o', 'l', 'd'}));
        delegate->events.clear();

        auto saved = save(item);
        EXPECT_EQ(vlDownloadManager::manager().transfers().size(), 1u) << "a save runs in the request queue";
        ASSERT_TRUE(runUntil([&] { return saved->completed(); }));

        ASSERT_EQ(delegate->events.size(), 1u);
        EXPECT_EQ(delegate->events[0].what, "downloadDidFinish:");
        EXPECT_FALSE(saved->transfer()) << "nothing goes over the network";
        auto listed = kit::listDirectory(album);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed.value().size(), entry.existing.size() + 1);
        for (const auto& name : entry.existing) {
            auto kept = kit::readFile(album + "/" + name);
            ASSERT_TRUE(kept);
            EXPECT_EQ(text(kept.value()), "old") << name << " was written over";
        }
        auto photo = kit::decodeImageFile(album + "/" + entry.expected);
        ASSERT_TRUE(photo) << photo.error().describe();
        EXPECT_EQ(photo.value()->size(), (kit::Size{200, 150}));
        auto pixel = testing_support::pixelAt(*photo.value(), 100, 75);
        EXPECT_NEAR(pixel.red, 0x33, 3);
        EXPECT_NEAR(pixel.green, 0x66, 3);
        EXPECT_NEAR(pixel.blue, 0xcc, 3);
    }
}

TEST_F(SavedPhotosTests, FailedSaveCompletesTheEntryWithTheReason) {
    // A file where the album folder should be makes the save fail.
    std::string album = vlFakeUpload::savedPhotosAlbumDirectory();
    ASSERT_TRUE(kit::writeFileAtomically(album, kit::Bytes{'x'}));
    testing_support::LogCapture log;

    auto saved = save(makeItem());
    ASSERT_TRUE(runUntil([&] { return saved->completed(); }));

    ASSERT_EQ(delegate->events.size(), 1u);
    EXPECT_EQ(delegate->events[0].what, "failed") << "a photo that is not in the album was not saved";
    ASSERT_TRUE(saved->error());
    EXPECT_NE(saved->error()->describe().find(album), std::string::npos) << saved->error()->describe();
    EXPECT_TRUE(log.contains("The photo was not saved")) << "the log keeps what went wrong";
    auto kept = kit::readFile(album);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.value(), kit::Bytes{'x'});
}

// Opening an album in the application and scrolling through it, headless, through the real screens and
// the compositor at twice the screen's size: the time from tapping the album's row to its first frame,
// the frame times while the grid scrolls to the end, and the process's peak memory.
//
//   album_benchmark make HOME COUNT PHOTO   a library in HOME whose album "Bench" holds COUNT photos
//   album_benchmark open HOME               opens "Bench" and scrolls it, one line of figures
//
// Making a library of thousands through the album's operations would write its list once per photo, so
// the first photo is imported as the application does and the others are stored beside it as copies of
// its files, the list written once. Each album is measured in a process of its own, so that the peak
// memory is that album's.

#include "kit/foundation/Clock.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/Window.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "ui/VelarinRozovAppDelegate.h"
#include "ui/vlAlbumView.h"
#include "ui/vlHomeController.h"
#include "ui/vltAlbumRows.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr const char* albumName = "Bench";
constexpr double scale = 2;
constexpr double frameInterval = 1.0 / 60;
/// Points the grid moves a frame: a brisk flick.
constexpr double scrollStep = 40;
/// A slide moves for 0.3 s and the navigation takes new work after 0.33 s.
constexpr double slideFinished = 0.34;

namespace fs = std::filesystem;

int fail(const std::string& message) {
    std::fprintf(stderr, "album_benchmark: %s\n", message.c_str());
    return 1;
}

void runDueWork() {
    while (kit::RunLoop::main().runOnce(0)) {
    }
}

/// Writes the property list without the atomic write's sync: a benchmark library is made once.
bool writeList(const std::string& path, const kit::PlistValue& list) {
    auto bytes = kit::serializePropertyList(list, kit::PlistFormat::binary);
    if (!bytes)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.value().data()), std::streamsize(bytes.value().size()));
    return bool(file);
}

int makeLibrary(int count, const std::string& photo) {
    auto& albums = vltAlbumController::controller();
    vltAlbumPtr album = vltAlbum::album();
    album->setName(albumName);
    albums.addAlbum(album);
    auto first = vltItem::itemWithImageFile(photo);
    if (!first)
        return fail(first.error().describe());
    album->addItem(first.value());
    // Stored now, as the home screen would store it on first showing the album's row: otherwise the
    // first run would read every record at launch to find it.
    album->icon();
    const std::string itemFolder = vltRecord::classPath("vltItem");
    auto itemList = kit::readPropertyListFile(first.value()->path() + "/properties");
    auto albumList = kit::readPropertyListFile(album->path() + "/properties");
    if (!itemList || !albumList)
        return fail("the first photo or the album was not stored");
    kit::PlistArray ids;
    ids.reserve(std::size_t(count));
    ids.emplace_back(first.value()->ID());
    for (int n = 1; n < count; ++n) {
        std::string ID = "Bench Item " + std::to_string(n);
        std::string folder = itemFolder + "/" + ID;
        std::error_code error;
        fs::create_directory(folder, error);
        for (const char* name : {"image.jpg", "preview.jpg", "thumb.jpg", "microthumb.jpg"})
            fs::create_hard_link(first.value()->path() + "/" + name, folder + "/" + name, error);
        kit::PlistValue list = itemList.value();
        if (auto* entries = list.asDictionary())
            (*entries)["ID"] = ID;
        if (error || !writeList(folder + "/properties", list))
            return fail("cannot write " + folder);
        ids.emplace_back(ID);
    }
    kit::PlistValue list = albumList.value();
    if (auto* entries = list.asDictionary())
        (*entries)["Items"] = kit::PlistValue(std::move(ids));
    if (!writeList(album->path() + "/properties", list))
        return fail("cannot write the album");
    std::printf("made an album of %d photos in %s\n", count, kit::homeDirectory().c_str());
    return 0;
}

double milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(fraction * double(values.size() - 1) + 0.5)];
}

int openAlbum() {
    auto clock = std::make_shared<kit::VirtualClock>(1);
    kit::setClock(clock);
    kit::Window window;
    VelarinRozovAppDelegate delegate(window);
    delegate.applicationDidFinishLaunching();
    runDueWork();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 960, 640);
    cairo_t* cairo = cairo_create(surface);
    auto compose = [&] { window.composite(cairo, scale); };
    compose();

    const auto& albums = vltAlbumController::controller().albums();
    auto found = std::find_if(albums.begin(), albums.end(),
                              [](const vltAlbumPtr& album) { return album->name() == albumName; });
    if (found == albums.end())
        return fail("the library has no album \"Bench\": make it first");
    vltAlbumPtr album = *found;

    // The tap's first step lists the album's photos; timed on its own, as the library's part.
    auto start = std::chrono::steady_clock::now();
    std::size_t count = album->itemCount();
    double loading = milliseconds(std::chrono::steady_clock::now() - start);
    vlHomeController::controller()->openAlbum(vltAlbumRows::tableItem(album));
    runDueWork();
    compose();
    double firstFrame = milliseconds(std::chrono::steady_clock::now() - start);

    clock->advance(slideFinished);
    runDueWork();
    compose();
    auto grid = vlAlbumView::view();
    std::vector<double> frames;
    double bottom = grid->maximumContentOffset().y;
    // An album that fits the screen still composes the frames a scroll would ask for.
    int frameCount = std::max(120, int((bottom - grid->contentOffset().y) / scrollStep) + 1);
    for (int frame = 0; frame < frameCount; ++frame) {
        auto began = std::chrono::steady_clock::now();
        double y = std::min(bottom, grid->minimumContentOffset().y + scrollStep * frame);
        grid->setContentOffset({0, y});
        clock->advance(frameInterval);
        runDueWork();
        window.layoutIfNeeded();
        compose();
        frames.push_back(milliseconds(std::chrono::steady_clock::now() - began));
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("album of %zu photos: first frame %.2f ms (listing its photos %.2f ms, the screen %.2f ms); "
                "scrolling %zu frames: 50th percentile %.2f ms, 95th %.2f ms; peak memory %.1f MB\n",
                count, firstFrame, loading, firstFrame - loading, frames.size(), percentile(frames, 0.5),
                percentile(frames, 0.95), double(usage.ru_maxrss) / 1024);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    kit::setClock(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 2)
        kit::setHomeDirectoryOverride(arguments[1]);
    if (arguments.size() == 4 && arguments[0] == "make")
        return makeLibrary(std::stoi(arguments[2]), arguments[3]);
    if (arguments.size() == 2 && arguments[0] == "open")
        return openAlbum();
    return fail("usage: album_benchmark make HOME COUNT PHOTO | album_benchmark open HOME");
}

/*
 * Starts the application. The order is: parse the options, answer help or version, lock the
 * library for writing, and pick a virtual clock when headless. Then the photo sources are
 * configured, the display opens with a frame keeper, the app delegate launches, and the send
 * screens are installed. Photos named on the command line are imported and the first is opened for
 * editing. A WindowHost then joins the window to the display, and either a script drives it or the
 * main run loop runs until quit. Shutdown tells the delegate, closes the display and flushes
 * pending file writes, in that order.
 */
#include "app/touch/WindowFrameKeeper.h"
#include "core/_vltPrefs.h"
#include "kit/display/HeadlessDisplay.h"
#include "kit/display/ScriptDriver.h"
#include "kit/display/SdlDisplay.h"
#include "kit/display/WindowHost.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/FileWriter.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/ImageSourceFolders.h"
#include "library/vltItem.h"
#include "library/vltLibrary.h"
#include "net/vlFakeUpload.h"
#include "ui/VelarinRozovAppDelegate.h"
#include "ui/vlHomeController.h"
#include "ui/vlSendScreens.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const usage = R"(Usage: velarin-touch [--home DIR] [--headless] [--script FILE|-] [PHOTO...]
       velarin-touch --help | --version

Starts Velarin touch in a window (480 x 320, drawn at twice the size), first importing the JPEG or PNG
photos named into the primary album and opening the first in the edit screen.
  --home DIR       keep the photo library in DIR (unless $VELARIN_HOME is set)
  --headless       run without a window, on a virtual clock; needs --script
  --script FILE    act as a user would, one command a line (- reads standard input):
                   tap X Y, doubletap X Y, hold X Y SECONDS, drag X1 Y1 X2 Y2 SECONDS,
                   holddrag X1 Y1 X2 Y2 HOLD SECONDS,
                   type TEXT, key NAME, pick PATH, send ACTION, wait SECONDS,
                   shot FILE.png, quit
)";

// The logical screen; at screenScale 2 the window is drawn at 960 x 640.
constexpr kit::Size landscapeScreen{480, 320};
// sysexits: the command line was wrong; the library is held by another program.
constexpr int usageStatus = 64;
constexpr int libraryBusyStatus = 75;
constexpr double screenScale = 2;

// The parsed command line; photos are the words that are not options.
struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> script;
    std::optional<std::string> home;
    std::vector<std::string> photos;
};

/// The options, or the problem with them.
kit::Result<Options> parseOptions(int argc, char** argv) {
    Options options;
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index) {
        std::string word = argv[index];
        // --script and --home take the next word, so they need one to exist.
        bool hasValue = index + 1 < argc;
        // Empty words, words without a leading '-', and every word after "--" are photos; for
        // example "-- -x.jpg" gives the photo "-x.jpg". A lone "-" is an unknown option.
        if (optionsEnded || word.empty() || word[0] != '-')
            options.photos.push_back(word);
        else if (word == "--")
            optionsEnded = true;
        else if (word == "--headless")
            options.headless = true;
        else if (word == "--help" || word == "-h")
            options.help = true;
        else if (word == "--version")
            options.version = true;
        else if ((word == "--script" || word == "--home") && !hasValue)
            return kit::makeError("usage", word + " needs a value");
        else if (word == "--script")
            options.script = argv[++index];
        else if (word == "--home")
            options.home = argv[++index];
        else
            return kit::makeError("usage", "unknown option '" + word + "'");
    }
    // --headless needs a script, except when help or version ends the run before anything starts.
    if (options.headless && !options.script && !options.help && !options.version)
        return kit::makeError("usage", "--headless needs --script FILE");
    return options;
}

kit::Result<std::string> readScript(const std::string& source) {
    // "-" reads the whole of standard input as the script.
    if (source == "-")
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    auto bytes = kit::readFile(source);
    if (!bytes)
        return bytes.error();
    return std::string(bytes.value().begin(), bytes.value().end());
}

/// The photo picker's sources: the pictures folder, the saved-photos album in it, and a camera folder
/// only when one is configured.
void configurePhotoSources() {
    using Source = kit::ImagePickerSourceType;
    kit::ImageSourceFolders& folders = kit::ImageSourceFolders::shared();
    folders.setFolder(Source::photoLibrary, kit::picturesDirectory());
    folders.setFolder(Source::savedPhotosAlbum, vlFakeUpload::savedPhotosAlbumDirectory());
    // Each source is set from its folder; which camera folder that is comes from the preferences.
    folders.setFolder(Source::camera, _vltPrefs::prefs().cameraFolder());
}

/// A window opens where the user left the last one, and the keeper remembers where it goes.
std::unique_ptr<kit::DisplayBackend> openDisplay(bool headless, WindowFrameKeeper& keeper) {
    std::unique_ptr<kit::DisplayBackend> display;
    // A headless display has no frame to remember or restore.
    if (headless) {
        display = std::make_unique<kit::HeadlessDisplay>();
    } else {
        auto window = std::make_unique<kit::SdlDisplay>("Velarin touch");
        if (auto frame = WindowFrameKeeper::savedFrame())
            window->setRememberedFrame(*frame);
        // The handler holds a reference to the keeper, so the keeper must outlive the window; main
        // creates it before the display.
        window->setFrameChangedHandler([&keeper](const kit::Rect& frame) { keeper.frameChanged(frame); });
        display = std::move(window);
    }
    // Both kinds of display open at the same logical size and scale.
    if (auto opened = display->open(landscapeScreen, screenScale); !opened) {
        std::fprintf(stderr, "ERROR: cannot open a window: %s\n", opened.error().describe().c_str());
        std::fprintf(stderr, "Without a display, run: velarin-touch --headless --script FILE\n");
        // Null tells main to exit with 1.
        return nullptr;
    }
    return display;
}

/// Runs the script; answers the exit status, or none when the application should go on running.
std::optional<int> runScript(const std::string& source, kit::WindowHost& host,
                             VelarinRozovAppDelegate& delegate, bool headless) {
    // A script that cannot be read, cannot be parsed or fails while running ends the program with
    // 1.
    auto text = readScript(source);
    if (!text) {
        std::fprintf(stderr, "ERROR: cannot read the script %s: %s\n", source.c_str(),
                     text.error().message.c_str());
        return 1;
    }
    auto commands = kit::parseScript(text.value());
    if (!commands) {
        std::fprintf(stderr, "ERROR: %s: %s\n", source.c_str(), commands.error().message.c_str());
        return 1;
    }
    kit::ScriptDriver driver(host, kit::RunLoop::main());
    driver.setPickHandler(
        [](const std::string& path) { return vlHomeController::controller()->pickFile(path); });
    driver.setActionHandler([&delegate](const std::string& action) { return delegate.sendAction(action); });
    auto finished = driver.run(commands.value());
    if (!finished) {
        std::fprintf(stderr, "ERROR: %s: %s\n", source.c_str(), finished.error().message.c_str());
        return 1;
    }
    // A true result from the driver, or any headless run, ends with 0. Otherwise the window stays
    // open and main runs the loop.
    if (finished.value() || headless)
        return 0;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    auto parsed = parseOptions(argc, argv);
    // Any option error exits with usageStatus before the library is touched.
    if (!parsed) {
        std::fprintf(stderr, "velarin-touch: %s; see velarin-touch --help\n", parsed.error().message.c_str());
        return usageStatus;
    }
    auto options = &parsed.value();
    if (options->help || options->version) {
        if (options->help)
            std::fputs(usage, stdout);
        else
            std::printf("velarin-touch %s\n", VELARIN_VERSION);
        return 0;
    }
    // Unlike the command line, the application passes every log line to stderr.
    kit::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    // Applied before the library opens, because it changes where the library is found.
    if (options->home)
        kit::setHomeDirectoryOverride(*options->home);
    // Only one writer may hold the library; when it is busy, the program exits with
    // libraryBusyStatus.
    if (auto opened = vltLibrary::openForWriting("velarin-touch"); !opened) {
        std::fprintf(stderr, "velarin-touch: %s; start it again when that has finished\n",
                     opened.error().message.c_str());
        return libraryBusyStatus;
    }
    // The virtual clock is set before any display, delegate or timer is created.
    if (options->headless)
        kit::setClock(std::make_shared<kit::VirtualClock>());
    configurePhotoSources();

    // Made before the display, so that it hears the window's last frame as it closes.
    WindowFrameKeeper frameKeeper(kit::RunLoop::main());
    auto display = openDisplay(options->headless, frameKeeper);
    if (!display)
        return 1;
    // Items are drawn at the scale the display actually opened with.
    vltItem::setScreenScale(display->scale());
    kit::Window window;
    VelarinRozovAppDelegate delegate(window);
    delegate.applicationDidFinishLaunching();
    auto sendScreens = vlSendScreens::install();
    // Photos handed over by the desktop open as a picked photo does.
    if (!options->photos.empty()) {
        auto home = vlHomeController::controller();
        // The imported photos open in the edit screen, unlike dropped files below, which are only
        // imported.
        home->openInEditScreen(home->importFiles(options->photos));
    }
    int status = 0;
    {
        kit::WindowHost host(window, *display, kit::RunLoop::main());
        host.setFilesDroppedHandler([](const std::vector<std::string>& paths) {
            vlHomeController::controller()->importFiles(paths);
        });
        // Without a script, or when the script leaves the window open, the main run loop runs
        // until the application quits.
        std::optional<int> scripted =
            options->script ? runScript(*options->script, host, delegate, options->headless) : std::nullopt;
        if (scripted)
            status = *scripted;
        else
            kit::RunLoop::main().run();
    }
    // After the run: the delegate terminates first, then the display closes, and queued file
    // writes are flushed before exit.
    delegate.applicationWillTerminate();
    display->close();
    kit::FileWriter::shared().flush();
    return status;
}

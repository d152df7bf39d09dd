#include "kit/interface/ImagePickerController.h"

#include "kit/foundation/ClosureTarget.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkQueue.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/ImageCodec.h"
#include "kit/graphics/Picture.h"
#include "kit/interface/BarButtonItem.h"
#include "kit/interface/Label.h"
#include "kit/interface/NavigationBar.h"
#include "kit/interface/NavigationItem.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/Touch.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cctype>
#include <cmath>
#include <mutex>
#include <sys/stat.h>

namespace kit {

namespace {

constexpr Size screenSize{320, 480};
/// Thumbnails are made for the screen's two pixels per point.
constexpr double thumbnailScale = 2;
const Color placeholderColor{0.6, 0.6, 0.62, 1};
const Color failedColor{0.18, 0.18, 0.2, 1};
constexpr double pitch = ImagePickerController::tileSize + ImagePickerController::tileGap;
/// How far from the screen, in screens, thumbnails are decoded, and how far they are kept once loaded.
constexpr double decodedScreens = 2;
constexpr double keptScreens = 5;

/// The grid rows that reach into [top, bottom), of rowCount.
struct Rows {
    std::size_t first = 0, end = 0;

    bool contains(std::size_t row) const { return row >= first && row < end; }
    /// How many rows row is from these; 0 inside them.
    std::size_t distance(std::size_t row) const {
        return row < first ? first - row : row >= end ? row + 1 - end : 0;
    }
};

Rows rowsBetween(double top, double bottom, std::size_t rowCount) {
    double gap = ImagePickerController::tileGap, size = ImagePickerController::tileSize;
    // Row r covers [gap + r * pitch, gap + r * pitch + size).
    double first = std::max(0.0, std::floor((top - gap - size) / pitch) + 1);
    double end = std::min(double(rowCount), std::ceil((bottom - gap) / pitch));
    if (end <= first)
        return {};
    return {std::size_t(first), std::size_t(end)};
}

std::size_t rowsFor(std::size_t tiles) {
    return (tiles + ImagePickerController::columns - 1) / ImagePickerController::columns;
}

Rect tileFrame(std::size_t index) {
    std::size_t columns = ImagePickerController::columns;
    return Rect(ImagePickerController::tileGap + double(index % columns) * pitch,
                ImagePickerController::tileGap + double(index / columns) * pitch,
                ImagePickerController::tileSize, ImagePickerController::tileSize);
}

std::mutex& foldersMutex() {
    static std::mutex mutex;
    return mutex;
}

std::array<std::optional<std::string>, 3>& folders() {
    static std::array<std::optional<std::string>, 3> configured;
    return configured;
}

std::string sourceTitle(ImagePickerSourceType source) {
    switch (source) {
    case ImagePickerSourceType::camera:
        return "Camera";
    case ImagePickerSourceType::savedPhotosAlbum:
        return "Camera Roll";
    case ImagePickerSourceType::photoLibrary:
        break;
    }
    return "Photos";
}

bool hasImageExtension(const std::string& name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension == "jpg" || extension == "jpeg" || extension == "png";
}

bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::vector<std::string> listImageFiles(const std::optional<std::string>& folder) {
    std::vector<std::string> found;
    if (!folder)
        return found;
    auto names = listDirectory(*folder);
    if (!names) {
        log("ImagePickerController: cannot list " + *folder + ": " + names.error().describe());
        return found;
    }
    for (const std::string& name : names.value()) {
        std::string path = *folder + "/" + name;
        if (hasImageExtension(name) && isRegularFile(path))
            found.push_back(std::move(path));
    }
    return found;
}

/// The photo at path decoded at the smallest scale that still fills a tile, cropped to the middle
/// square and scaled to the tile's pixels. Runs on the worker.
Result<ImagePtr> makeThumbnail(const std::string& path) {
    int side = int(ImagePickerController::tileSize * thumbnailScale);
    auto decoded = decodeImageFile(path, Size{double(side), double(side)});
    if (!decoded)
        return decoded.error();
    const Image& photo = *decoded.value();
    double scale = std::max(side / photo.size().width, side / photo.size().height);
    Size drawn{photo.size().width * scale, photo.size().height * scale};
    Bytes pixels(std::size_t(side) * std::size_t(side) * 4);
    {
        Canvas canvas(pixels.data(), side, side);
        canvas.drawImage(
            photo, Rect((side - drawn.width) / 2, (side - drawn.height) / 2, drawn.width, drawn.height));
        canvas.flush();
    }
    return Image::create(side, side, std::move(pixels));
}

/// Checks that the file is a photo that decodes; the smallest scale is enough to find corrupt data.
Result<void> checkDecodes(const std::string& path) {
    auto decoded = decodeImageFile(path, Size{1, 1});
    if (!decoded)
        return decoded.error();
    return {};
}

} // namespace

/// The scrolling grid: it takes the touches that land on its tiles, tells a tap from a drag, and says
/// when it scrolls.
class ImagePickerController::Grid : public ScrollView {
public:
    using ScrollView::ScrollView;

    /// Called with a tap's location in content coordinates; cleared when the picker goes.
    std::function<void(Point)> tapped;
    /// Called on every change of the content offset; cleared when the picker goes.
    std::function<void()> scrolled;

    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override {
        bool wasDragging = isDragging();
        ScrollView::touchesEnded(touches, event);
        // A copy: the delegate may destroy the picker, which clears the member, while it runs.
        std::function<void(Point)> tap = tapped;
        if (!wasDragging && !touches.empty() && tap)
            tap(touches.front()->locationInView(this));
    }

protected:
    void didScroll() override {
        if (scrolled)
            scrolled();
    }
};

/// One thumbnail on screen: grey until it is ready, then the picture; dark with a cross when it failed.
class ImagePickerController::Tile : public View {
public:
    Tile() { setUserInteractionEnabled(false); }

    void show(const Thumbnail& thumbnail) {
        m_failed = thumbnail.state == ThumbnailState::failed;
        m_picture = thumbnail.picture;
        setBackgroundColor(m_failed ? failedColor : placeholderColor);
        setNeedsDisplay();
    }

protected:
    void draw(cairo_t* cairo, const Rect&) override {
        Rect box = bounds();
        if (m_picture) {
            cairo_save(cairo);
            cairo_translate(cairo, box.minX(), box.minY());
            cairo_scale(cairo, box.size.width / m_picture->size().width,
                        box.size.height / m_picture->size().height);
            cairo_set_source_surface(cairo, m_picture->surface(), 0, 0);
            cairo_paint(cairo);
            cairo_restore(cairo);
            return;
        }
        if (!m_failed)
            return;
        double arm = box.size.width / 8;
        cairo_set_source_rgba(cairo, 0.75, 0.3, 0.3, 1);
        cairo_set_line_width(cairo, 3);
        cairo_move_to(cairo, box.midX() - arm, box.midY() - arm);
        cairo_line_to(cairo, box.midX() + arm, box.midY() + arm);
        cairo_move_to(cairo, box.midX() + arm, box.midY() - arm);
        cairo_line_to(cairo, box.midX() - arm, box.midY() + arm);
        cairo_stroke(cairo);
    }

private:
    bool m_failed = false;
    PicturePtr m_picture;
};

void ImagePickerController::setSourceFolder(ImagePickerSourceType source, std::optional<std::string> folder) {
    std::lock_guard lock(foldersMutex());
    folders().at(std::size_t(source)) = std::move(folder);
}

std::optional<std::string> ImagePickerController::sourceFolder(ImagePickerSourceType source) {
    std::lock_guard lock(foldersMutex());
    return folders().at(std::size_t(source));
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
    std::optional<std::string> folder = sourceFolder(source);
    return folder && isDirectory(*folder);
}

ImagePickerController::ImagePickerController(ImagePickerSourceType source, ImagePickerDelegate* delegate)
    : m_sourceType(source), m_delegate(delegate) {}

ImagePickerController::~ImagePickerController() {
    *m_gone = true;
    // The view may stay on screen a little longer; its taps must not reach a picker that is gone.
    if (m_grid) {
        m_grid->tapped = nullptr;
        m_grid->scrolled = nullptr;
    }
}

const std::shared_ptr<View>& ImagePickerController::view() {
    if (!m_view) {
        makeView();
        startDecoding();
    }
    return m_view;
}

std::vector<std::string> ImagePickerController::files() const {
    if (!m_files)
        m_files = listImageFiles(sourceFolder(m_sourceType));
    return *m_files;
}

ImagePickerController::ThumbnailState ImagePickerController::thumbnailState(std::size_t index) const {
    if (index < m_thumbnails.size())
        return m_thumbnails[index].state;
    return index < files().size() ? ThumbnailState::idle : ThumbnailState::failed;
}

Result<void> ImagePickerController::pick(const std::string& path) {
    if (auto decodes = checkDecodes(path); !decodes) {
        Error error = makeError("picker", "cannot pick " + path + ": " + decodes.error().describe());
        log("ImagePickerController: " + error.describe());
        return error;
    }
    if (m_delegate)
        m_delegate->didFinishPickingFile(*this, path);
    return {};
}

void ImagePickerController::makeView() {
    m_view = std::make_shared<View>(Rect(Point{}, screenSize));
    m_view->setBackgroundColor(Color{0, 0, 0, 1});

    auto bar = std::make_shared<NavigationBar>(Rect(0, 0, screenSize.width, NavigationBar::height));
    bar->setStyle(NavigationBar::Style::black);
    auto item = std::make_shared<NavigationItem>(sourceTitle(m_sourceType));
    m_cancelAction = ClosureTarget::make("cancel", [this] { cancelTapped(); });
    item->setRightBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonItem::SystemItem::cancel, m_cancelAction, "cancel"));
    bar->pushItem(item, false);

    double gridTop = NavigationBar::height;
    m_grid = std::make_shared<Grid>(Rect(0, gridTop, screenSize.width, screenSize.height - gridTop));
    m_grid->setBackgroundColor(Color{1, 1, 1, 1});
    m_grid->setAlwaysBounceVertical(true);
    m_grid->tapped = [this](Point location) { tapped(location); };

    m_thumbnails.resize(files().size());
    m_grid->setContentSize(Size{screenSize.width, tileGap + double(rowsFor(m_thumbnails.size())) * pitch});
    if (m_thumbnails.empty()) {
        auto empty = std::make_shared<Label>(Rect(0, 0, screenSize.width, 60));
        empty->setText("No Photos");
        empty->setFont(Font::boldSystem(20));
        empty->setTextColor(Color{0.5, 0.5, 0.5, 1});
        empty->setTextAlignment(TextAlignment::center);
        empty->setCenter(Point{screenSize.width / 2, m_grid->bounds().size.height / 2});
        m_grid->addSubview(empty);
    }

    m_view->addSubview(m_grid);
    m_view->addSubview(bar);
}

void ImagePickerController::startDecoding() {
    if (m_thumbnails.empty())
        return;
    m_decoder = std::make_unique<WorkQueue>();
    m_grid->scrolled = [this] { gridScrolled(); };
    gridScrolled();
}

void ImagePickerController::gridScrolled() {
    placeTiles();
    updateThumbnails();
}

void ImagePickerController::placeTiles() {
    Rect visible = m_grid->bounds();
    Rows rows = rowsBetween(visible.minY(), visible.maxY(), rowsFor(m_thumbnails.size()));
    std::size_t first = rows.first * columns, end = std::min(rows.end * columns, m_thumbnails.size());
    // Tiles go to the spares first, so that the rows coming on screen can have them.
    for (auto shown = m_shownTiles.begin(); shown != m_shownTiles.end();) {
        if (shown->first >= first && shown->first < end) {
            ++shown;
            continue;
        }
        shown->second->removeFromSuperview();
        shown->second->show(Thumbnail{}); // so that a spare holds no picture
        m_spareTiles.push_back(std::move(shown->second));
        shown = m_shownTiles.erase(shown);
    }
    for (std::size_t index = first; index < end; ++index) {
        if (m_shownTiles.contains(index))
            continue;
        std::shared_ptr<Tile> tile;
        if (m_spareTiles.empty()) {
            tile = std::make_shared<Tile>();
        } else {
            tile = std::move(m_spareTiles.back());
            m_spareTiles.pop_back();
        }
        tile->setFrame(tileFrame(index));
        tile->show(m_thumbnails[index]);
        // Below the scroll indicators.
        m_grid->insertSubview(tile, 0);
        m_shownTiles[index] = std::move(tile);
    }
}

void ImagePickerController::updateThumbnails() {
    Rect visible = m_grid->bounds();
    double screen = visible.size.height;
    std::size_t rowCount = rowsFor(m_thumbnails.size());
    Rows shown = rowsBetween(visible.minY(), visible.maxY(), rowCount);
    Rows decoded = rowsBetween(visible.minY() - decodedScreens * screen,
                               visible.maxY() + decodedScreens * screen, rowCount);
    Rows kept =
        rowsBetween(visible.minY() - keptScreens * screen, visible.maxY() + keptScreens * screen, rowCount);

    std::vector<std::size_t> wanted;
    for (std::size_t index = 0; index < m_thumbnails.size(); ++index) {
        std::size_t row = index / columns;
        ThumbnailState state = m_thumbnails[index].state;
        // A decode left queued out of reach would hold up those the screen now needs.
        if ((state == ThumbnailState::loading && !decoded.contains(row)) ||
            (state == ThumbnailState::ready && !kept.contains(row)))
            unload(index);
        else if (state == ThumbnailState::idle && decoded.contains(row))
            wanted.push_back(index);
    }
    std::stable_sort(wanted.begin(), wanted.end(), [&](std::size_t a, std::size_t b) {
        return shown.distance(a / columns) < shown.distance(b / columns);
    });
    for (std::size_t index : wanted)
        decode(index);
}

void ImagePickerController::decode(std::size_t index) {
    Thumbnail& thumbnail = m_thumbnails[index];
    thumbnail.state = ThumbnailState::loading;
    thumbnail.abandoned = std::make_shared<std::atomic<bool>>(false);
    // Each task gets its own copy of what it reads, and hands back an immutable image.
    m_decoder->submit(
        [gone = m_gone, abandoned = thumbnail.abandoned, path = m_files->at(index), index, this] {
            if (*gone || *abandoned)
                return;
            Result<ImagePtr> image = makeThumbnail(path);
            RunLoop::main().post([gone, abandoned, index, this, image = std::move(image)] {
                // Checked on the main thread, where the picker is destroyed and decodes are abandoned: while
                // not gone, the picker is alive; while not abandoned, this result is still wanted.
                if (!*gone && !*abandoned)
                    thumbnailDecoded(index, image);
            });
        });
}

void ImagePickerController::unload(std::size_t index) {
    Thumbnail& thumbnail = m_thumbnails[index];
    if (thumbnail.abandoned)
        *thumbnail.abandoned = true;
    thumbnail = Thumbnail{};
    refreshTile(index);
}

void ImagePickerController::thumbnailDecoded(std::size_t index, const Result<ImagePtr>& image) {
    Thumbnail& thumbnail = m_thumbnails.at(index);
    thumbnail.abandoned.reset();
    Result<PicturePtr> picture =
        image ? Picture::fromImage(*image.value(), thumbnailScale) : Result<PicturePtr>(image.error());
    if (picture) {
        thumbnail.state = ThumbnailState::ready;
        thumbnail.picture = picture.value();
    } else {
        log("ImagePickerController: no thumbnail for " + m_files->at(index) + ": " +
            picture.error().describe());
        thumbnail.state = ThumbnailState::failed;
    }
    refreshTile(index);
}

void ImagePickerController::refreshTile(std::size_t index) {
    if (auto shown = m_shownTiles.find(index); shown != m_shownTiles.end())
        shown->second->show(m_thumbnails[index]);
}

void ImagePickerController::tapped(Point location) {
    double column = std::floor((location.x - tileGap) / pitch),
           row = std::floor((location.y - tileGap) / pitch);
    if (column < 0 || column >= columns || row < 0)
        return;
    std::size_t index = std::size_t(row) * columns + std::size_t(column);
    if (index >= m_thumbnails.size() || !tileFrame(index).contains(location))
        return;
    // A copy: the delegate may destroy the picker and its list while it still uses the path.
    std::string path = m_files->at(index);
    if (m_thumbnails[index].state == ThumbnailState::failed) {
        log("ImagePickerController: refused " + path + ": it does not decode");
        return;
    }
    (void)pick(path);
}

void ImagePickerController::cancelTapped() {
    if (m_delegate)
        m_delegate->didCancel(*this);
}

} // namespace kit

#include "kit/interface/ImagePickerController.h"

#include "kit/foundation/ClosureTarget.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"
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
#include <cairo.h>
#include <cctype>
#include <cmath>
#include <sys/stat.h>

namespace kit {

namespace {

constexpr Size screenSize{320, 480};
/// Thumbnails are made for the screen's two pixels per point.
constexpr double thumbnailScale = 2;
const Color placeholderColor{0.6, 0.6, 0.62, 1};
const Color failedColor{0.18, 0.18, 0.2, 1};
constexpr double pitch = ImagePickerController::tileSize + ImagePickerController::tileGap;

using Rows = ThumbnailLoader::Rows;

/// The grid rows that reach into [top, bottom), of rowCount.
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
/// square and scaled to the tile's pixels.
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

/// The thumbnail of the photo at path as the tiles show it; a failure is logged. Runs on the worker.
Result<PicturePtr> makeThumbnailPicture(const std::string& path) {
    Result<ImagePtr> image = makeThumbnail(path);
    Result<PicturePtr> picture =
        image ? Picture::fromImage(*image.value(), thumbnailScale) : Result<PicturePtr>(image.error());
    if (!picture)
        log("ImagePickerController: no thumbnail for " + path + ": " + picture.error().describe());
    return picture;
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

    void show(const ThumbnailLoader::Thumbnail& thumbnail) {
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

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
    return ImageSourceFolders::shared().isAvailable(source);
}

ImagePickerController::ImagePickerController(ImagePickerSourceType source, ImagePickerDelegate* delegate)
    : m_sourceType(source), m_delegate(delegate) {}

ImagePickerController::~ImagePickerController() {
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
        m_files = listImageFiles(ImageSourceFolders::shared().folder(m_sourceType));
    return *m_files;
}

ImagePickerController::ThumbnailState ImagePickerController::thumbnailState(std::size_t index) const {
    if (m_loader && index < m_loader->cellCount())
        return m_loader->thumbnail(index).state;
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

    std::size_t tiles = files().size();
    m_grid->setContentSize(Size{screenSize.width, tileGap + double(rowsFor(tiles)) * pitch});
    if (tiles == 0) {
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
    if (m_files->empty())
        return;
    m_loader = std::make_unique<ThumbnailLoader>(
        m_files->size(), columns, m_grid->bounds().size.height / pitch,
        [this](std::size_t index) -> ThumbnailLoader::Decode {
            return [path = (*m_files)[index]] { return makeThumbnailPicture(path); };
        },
        [this](std::size_t index, const ThumbnailLoader::Thumbnail& thumbnail) {
            refreshTile(index, thumbnail);
        });
    m_grid->scrolled = [this] { gridScrolled(); };
    gridScrolled();
}

void ImagePickerController::gridScrolled() {
    Rect visible = m_grid->bounds();
    Rows shown = rowsBetween(visible.minY(), visible.maxY(), rowsFor(m_files->size()));
    placeTiles(shown);
    m_loader->setVisibleRows(shown);
}

void ImagePickerController::placeTiles(Rows rows) {
    std::size_t first = rows.first * columns, end = std::min(rows.end * columns, m_files->size());
    // Tiles go to the spares first, so that the rows coming on screen can have them.
    for (auto shown = m_shownTiles.begin(); shown != m_shownTiles.end();) {
        if (shown->first >= first && shown->first < end) {
            ++shown;
            continue;
        }
        shown->second->removeFromSuperview();
        shown->second->show(ThumbnailLoader::Thumbnail{}); // so that a spare holds no picture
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
        tile->show(m_loader->thumbnail(index));
        // Below the scroll indicators.
        m_grid->insertSubview(tile, 0);
        m_shownTiles[index] = std::move(tile);
    }
}

void ImagePickerController::refreshTile(std::size_t index, const ThumbnailLoader::Thumbnail& thumbnail) {
    if (auto shown = m_shownTiles.find(index); shown != m_shownTiles.end())
        shown->second->show(thumbnail);
}

void ImagePickerController::tapped(Point location) {
    double column = std::floor((location.x - tileGap) / pitch),
           row = std::floor((location.y - tileGap) / pitch);
    if (column < 0 || column >= columns || row < 0)
        return;
    std::size_t index = std::size_t(row) * columns + std::size_t(column);
    if (index >= m_files->size() || !tileFrame(index).contains(location))
        return;
    // A copy: the delegate may destroy the picker and its list while it still uses the path.
    std::string path = m_files->at(index);
    if (thumbnailState(index) == ThumbnailState::failed) {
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

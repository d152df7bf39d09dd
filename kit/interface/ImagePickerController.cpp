#include "kit/interface/ImagePickerController.h"

#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Object.h"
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

/// Sends the Cancel button's taps to the picker.
class CancelAction : public Object {
public:
    explicit CancelAction(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}

    const SelectorTable& selectors() const override {
        static const auto table =
            SelectorTable::of<CancelAction>(Object::selectors(), {{"cancel", &CancelAction::cancel}});
        return table;
    }

private:
    void cancel() { m_cancel(); }

    std::function<void()> m_cancel;
};

} // namespace

/// The scrolling grid: it takes the touches that land on its tiles, and tells a tap from a drag.
class ImagePickerController::Grid : public ScrollView {
public:
    using ScrollView::ScrollView;

    /// Called with a tap's location in content coordinates; cleared when the picker goes.
    std::function<void(Point)> tapped;

    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override {
        bool wasDragging = isDragging();
        ScrollView::touchesEnded(touches, event);
        // A copy: the delegate may destroy the picker, which clears the member, while it runs.
        std::function<void(Point)> tap = tapped;
        if (!wasDragging && !touches.empty() && tap)
            tap(touches.front()->locationInView(this));
    }
};

/// One thumbnail: grey while it decodes, the picture once ready, dark with a cross when it failed.
class ImagePickerController::Tile : public View {
public:
    explicit Tile(const Rect& frame) : View(frame) {
        setBackgroundColor(placeholderColor);
        setUserInteractionEnabled(false);
    }

    ThumbnailState state() const { return m_state; }

    void showPicture(PicturePtr picture) {
        m_state = ThumbnailState::ready;
        m_picture = std::move(picture);
        setNeedsDisplay();
    }

    void showFailure() {
        m_state = ThumbnailState::failed;
        setBackgroundColor(failedColor);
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
        if (m_state != ThumbnailState::failed)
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
    ThumbnailState m_state = ThumbnailState::loading;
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
    if (m_grid)
        m_grid->tapped = nullptr;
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
    return index < m_tiles.size() ? m_tiles[index]->state() : ThumbnailState::failed;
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
    m_cancelAction = std::make_shared<CancelAction>([this] { cancelTapped(); });
    item->setRightBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonItem::SystemItem::cancel, m_cancelAction, "cancel"));
    bar->pushItem(item, false);

    double gridTop = NavigationBar::height;
    m_grid = std::make_shared<Grid>(Rect(0, gridTop, screenSize.width, screenSize.height - gridTop));
    m_grid->setBackgroundColor(Color{1, 1, 1, 1});
    m_grid->setAlwaysBounceVertical(true);
    m_grid->tapped = [this](Point location) { tapped(location); };

    std::vector<std::string> paths = files();
    double pitch = tileSize + tileGap;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        double x = tileGap + double(index % columns) * pitch, y = tileGap + double(index / columns) * pitch;
        auto tile = std::make_shared<Tile>(Rect(x, y, tileSize, tileSize));
        m_grid->addSubview(tile);
        m_tiles.push_back(std::move(tile));
    }
    std::size_t rows = (paths.size() + columns - 1) / columns;
    m_grid->setContentSize(Size{screenSize.width, tileGap + double(rows) * pitch});
    if (paths.empty()) {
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
    std::vector<std::string> paths = files();
    if (paths.empty())
        return;
    m_decoder = std::make_unique<WorkQueue>();
    for (std::size_t index = 0; index < paths.size(); ++index) {
        // Each task gets its own copy of what it reads, and hands back an immutable image.
        m_decoder->submit([gone = m_gone, path = paths[index], index, this] {
            if (*gone)
                return;
            Result<ImagePtr> thumbnail = makeThumbnail(path);
            RunLoop::main().post([gone, index, this, thumbnail = std::move(thumbnail)] {
                // Checked on the main thread, where the picker is destroyed: while not gone, it is alive.
                if (!*gone)
                    thumbnailDecoded(index, thumbnail);
            });
        });
    }
}

void ImagePickerController::thumbnailDecoded(std::size_t index, const Result<ImagePtr>& thumbnail) {
    Tile& tile = *m_tiles.at(index);
    Result<PicturePtr> picture = thumbnail ? Picture::fromImage(*thumbnail.value(), thumbnailScale)
                                           : Result<PicturePtr>(thumbnail.error());
    if (picture) {
        tile.showPicture(picture.value());
        return;
    }
    log("ImagePickerController: no thumbnail for " + m_files->at(index) + ": " + picture.error().describe());
    tile.showFailure();
}

void ImagePickerController::tapped(Point location) {
    double pitch = tileSize + tileGap;
    double column = std::floor((location.x - tileGap) / pitch),
           row = std::floor((location.y - tileGap) / pitch);
    if (column < 0 || column >= columns || row < 0)
        return;
    std::size_t index = std::size_t(row) * columns + std::size_t(column);
    if (index >= m_tiles.size() || !m_tiles[index]->frame().contains(location))
        return;
    // A copy: the delegate may destroy the picker and its list while it still uses the path.
    std::string path = m_files->at(index);
    if (m_tiles[index]->state() == ThumbnailState::failed) {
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

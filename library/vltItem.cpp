/*
 * Stores a photo item and makes the images shown for it. Its folder holds image.jpg and three
 * rendition files (preview, thumb and microthumb). Its record holds its albums, filter presets,
 * crop and a stale flag per rendition. Creating an item writes the photo and renditions, then
 * saves the record, and removes folder and registry entry on failure. Images are decoded from
 * image.jpg only when asked, at the size needed, then cached. A rendition comes from memory, else
 * a file not marked stale, else the preview: a pipeline render when edited, the cropped photo
 * otherwise.
 */
#include "library/vltItem.h"

#include "core/_vltPrefs.h"
#include "imaging/ImageAdditions.h"
#include "imaging/vlContext.h"
#include "imaging/vlPreset.h"
#include "imaging/vltContextImage.h"
#include "imaging/vltFilter.h"
#include "imaging/vltPipeline.h"
#include "kit/foundation/FileWriter.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <future>

namespace {

// The quality of every JPEG written through encodeJpegFile: the renditions, and the image.jpg of a
// photo that was not a JPEG.
constexpr double renditionQuality = 0.8;
constexpr kit::Size jumboBox{960, 1024};

// File and size of each rendition, in the order of vltItem::Rendition: the preview fits its box, the
// others fill theirs.
struct RenditionKind {
    const char* fileName;
    kit::Size box;
};
// Indexed by the Rendition value, so this order must match the enum; storeRendition and
// storeRenditionsFrom also rely on the preview coming first.
constexpr RenditionKind renditionKinds[] = {{"preview.jpg", vltItem::previewBox},
                                            {"thumb.jpg", vltItem::thumbSize},
                                            {"microthumb.jpg", vltItem::microthumbSize}};

// One scale shared by every item in the process; it is 1 until setScreenScale is called.
double screenPixelsPerPoint = 1;

kit::Size ceilSize(double width, double height) {
    return kit::Size{std::ceil(width), std::ceil(height)};
}

kit::ImagePtr squareRendition(const kit::ImagePtr& image, kit::Size size) {
    return image ? imageResizedMaintainingAspectToSize(image, size, true, false) : nullptr;
}

} // namespace

// Creation and record

kit::Result<vltItemPtr> vltItem::itemWithImage(const kit::ImagePtr& image) {
    if (!image)
        return kit::makeError("library", "there is no photo to store");
    auto item = std::make_shared<vltItem>();
    // setImage writes image.jpg. On failure the folder and registry entry are removed only when
    // the item got an ID, since without one nothing was stored.
    if (auto stored = item->setImage(image); !stored) {
        if (item->hasID())
            item->forgetStoredPhoto();
        return stored.error();
    }
    return item;
}

kit::Result<vltItemPtr> vltItem::itemWithImageFile(const std::string& path) {
    auto importError = [&](const std::string& reason) {
        return kit::makeError("import", "'" + path + "': " + reason);
    };
    auto bytes = kit::readFile(path);
    // A file that cannot be read keeps its own error; only data that cannot be understood is
    // reported as an import error naming the path.
    if (!bytes)
        return bytes.error();
    auto info = kit::readImageInfo(bytes.value());
    if (!info)
        return importError(info.error().message);
    auto item = std::make_shared<vltItem>();
    // The ID comes first so the folder exists for storing, and a failure removes that folder
    // again.
    item->generateID();
    if (auto stored = item->storeImportedPhoto(bytes.value(), info.value()); !stored) {
        item->forgetStoredPhoto();
        return importError(stored.error().message);
    }
    return item;
}

kit::Result<void> vltItem::storeImportedPhoto(const kit::Bytes& bytes, const kit::ImageInfo& info) {
    kit::Size fullSize{double(info.width), double(info.height)};
    kit::Size previewSize = fittedSizeMaintainingAspect(fullSize, previewBox);
    std::string folder = KIT_TRY(directory());
    kit::ImagePtr source;
    if (info.format == kit::ImageFormat::jpeg) {
        // A JPEG original is stored as it is, metadata included; the copy is written on another core
        // while this one decodes, which is most of the import's time.
        auto copy = std::async(std::launch::async,
                               [&] { return kit::writeFileAtomically(folder + "/image.jpg", bytes); });
        // Decoding covers only the preview, but reads every byte, so a damaged file is refused here.
        auto decoded = kit::decodeImage(bytes, previewSize);
        // Waited for before the decode's result is checked: the task holds folder and bytes by
        // reference, so it must end before they go out of scope, even when decoding failed.
        KIT_TRY(copy.get());
        source = KIT_TRY(std::move(decoded));
    } else {
        // Any other format is stored as a JPEG of the whole photo.
        source = KIT_TRY(kit::decodeImage(bytes));
        KIT_TRY(writeJpeg("image.jpg", source));
        // The whole decoded photo is kept, so later images need no new decode; the JPEG branch
        // leaves m_image unset because it decoded only the preview size.
        m_image = source;
    }
    // The size comes from the file's header, not from the decoded image, which for a JPEG is only
    // preview size.
    m_imageSize = fullSize;
    m_scaledImage = imageResizedToSize(source, previewSize);
    // A rendition whose file could not be written stays marked stale, and the next line turns that
    // into a failure.
    savePreviewFiles();
    if (ignorePreviewFile() || ignoreThumbFile() || ignoreMicrothumbFile())
        return kit::makeError("library", "its previews could not be written");
    // The record is saved only after every file is in place.
    return save();
}

// Removes the folder, ignoring whether that worked, and drops the item's registry entry either
// way.
void vltItem::forgetStoredPhoto() {
    (void)kit::removeTree(path());
    dictionaryForRecordClass("vltItem").erase(ID());
}

kit::Result<kit::ImagePtr> vltItem::decodeRendition(const kit::Bytes& data, kit::Size box) {
    auto info = kit::readImageInfo(data);
    if (!info)
        return info.error();
    // A rendition file larger than its box is refused so the caller remakes it: with a box of 640
    // x 480, a 700 x 400 file fails on its width.
    if (info.value().width > box.width || info.value().height > box.height)
        return kit::makeError("library", std::to_string(info.value().width) + " x " +
                                             std::to_string(info.value().height) +
                                             " is too large for a rendition");
    return kit::decodeImage(data, box);
}

vltItemPtr vltItem::itemWithPropertyList(const kit::PlistDictionary* propertyList) {
    auto item = std::make_shared<vltItem>();
    item->setPropertyList(propertyList);
    return item;
}

vltItemPtr vltItem::recordForID(const std::string& ID) {
    return std::static_pointer_cast<vltItem>(
        vltRecord::recordForID("vltItem", ID, [] { return std::make_shared<vltItem>(); }));
}

vltItemPtr vltItem::storedRecordForID(const std::string& ID) {
    return std::static_pointer_cast<vltItem>(
        vltRecord::storedRecordForID("vltItem", ID, [] { return std::make_shared<vltItem>(); }));
}

vltItemPtr vltItem::listedRecordForID(const std::string& ID, const vltAlbumPtr& album) {
    // The item made here already holds the album that lists it, so setPropertyList keeps that
    // album whatever the record names.
    auto made = vltRecord::unreadRecordForID("vltItem", ID, [&] {
        auto item = std::make_shared<vltItem>();
        item->m_album = album;
        return item;
    });
    return std::static_pointer_cast<vltItem>(made);
}

void vltItem::generateID() {
    // The counter may have been lost with the preferences: never reuse the folder of a stored item.
    do {
        // The loop moves the counter on until the folder is free: with the counter at 7 and an
        // "Item 7" folder on disk, the item becomes "Item 8" and the counter ends at 9.
        int counter = _vltPrefs::prefs().itemID();
        setID("Item " + std::to_string(counter));
        _vltPrefs::prefs().setItemID(counter + 1);
    } while (kit::pathExists(path()));
    registerRecord(self<vltRecord>(), "vltItem");
}

kit::PlistDictionary vltItem::propertyList() {
    kit::PlistDictionary list;
    list["ID"] = ID();
    if (auto owner = album())
        list["Album"] = owner->ID();
    if (auto previous = restoreAlbum())
        list["Previous Album"] = previous->ID();
    if (ignorePreviewFile())
        list["Ignore Preview File"] = true;
    if (ignoreThumbFile())
        list["Ignore Thumb File"] = true;
    if (ignoreMicrothumbFile())
        list["Ignore Microthumb File"] = true;
    kit::PlistDictionary storedPresets;
    // A preset is stored only when it differs from its default or has something to redo, so an
    // unedited item stores an empty dictionary.
    for (const auto& [name, preset] : presets())
        if (!preset->isDefault() || preset->canRedo())
            storedPresets[name] = preset->propertyList();
    list["Presets"] = std::move(storedPresets);
    if (hasCrop())
        list["Crop"] = kit::stringFromRect(crop());
    return list;
}

void vltItem::setPropertyList(const kit::PlistDictionary* list) {
    // An empty or missing ID keeps the ID the item already has.
    if (std::string storedID = stringForKey(list, "ID"); !storedID.empty())
        setID(storedID);
    // An item read for the album that lists it stays in that album, whatever its record says.
    if (std::string albumID = stringForKey(list, "Album"); !albumID.empty() && !album())
        m_album = vltAlbum::storedRecordForID(albumID);
    if (std::string previousID = stringForKey(list, "Previous Album"); !previousID.empty())
        m_stored.restoreAlbum = vltAlbum::storedRecordForID(previousID);
    m_stored.staleFiles = {flagForKey(list, "Ignore Preview File"), flagForKey(list, "Ignore Thumb File"),
                           flagForKey(list, "Ignore Microthumb File")};
    // A preset for a filter that is not found is logged by presetForFilter and skipped.
    if (const kit::PlistValue* presets = valueForKey(list, "Presets"); presets && presets->asDictionary()) {
        for (const auto& [name, stored] : *presets->asDictionary()) {
            auto preset = presetForFilter(name);
            if (preset && stored.asDictionary())
                preset->setPropertyList(*stored.asDictionary());
        }
    }
    if (const kit::PlistValue* crop = valueForKey(list, "Crop"); crop && crop->asString()) {
        // A crop is taken only from a string value; any other value leaves the crop as it was.
        m_stored.hasCrop = true;
        m_stored.crop = kit::rectFromString(*crop->asString());
    }
    registerRecord(self<vltRecord>(), "vltItem");
}

// Album membership

void vltItem::storedFileUnreadable() {
    // Its edits are unknown, so no rendition file can be trusted to show them.
    m_stored.staleFiles = {true, true, true};
    auto owner = album();
    kit::log("ERROR: item '" + ID() + "' of album '" + (owner ? owner->ID() : std::string()) +
             "' cannot be read; kept in the album");
}

void vltItem::setAlbum(const vltAlbumPtr& album) {
    // Setting the album it already has does nothing, not even the read.
    if (album == this->album())
        return;
    // Read before the change, so that a record read later cannot bring back the album it names.
    readIfNeeded();
    m_album = album;
}

// Only the first album remembered is kept: setting B after A leaves A, while passing null clears
// it.
void vltItem::setRestoreAlbum(const vltAlbumPtr& album) {
    if (!album || !restoreAlbum())
        stored().restoreAlbum = album;
}

void vltItem::removeFromAlbum() {
    if (auto owner = album())
        owner->removeItem(self<vltItem>());
}

// The picked image

kit::ImagePtr vltItem::image() {
    // Decoded at full size on first use and then kept.
    if (!m_image)
        m_image = decodeImageCovering({});
    return m_image;
}

kit::Result<void> vltItem::setImage(const kit::ImagePtr& image) {
    // The image must not be null, since its size is read. Images made from the old photo are
    // dropped so they are made again.
    m_image = image;
    m_imageSize = image->size();
    m_scaledImage.reset();
    m_displayScaledImage.reset();
    return writeJpeg("image.jpg", image);
}

kit::Result<void> vltItem::writeJpeg(const char* name, const kit::ImagePtr& image) {
    auto written = encodeJpegFile(name, image);
    if (!written)
        kit::log("ERROR: cannot write '" + filePath(name) + "': " + written.error().describe());
    return written;
}

kit::Result<void> vltItem::encodeJpegFile(const char* name, const kit::ImagePtr& image) {
    if (!image)
        return kit::makeError("library", "there is no image to write");
    std::string folder = KIT_TRY(directory());
    kit::Bytes jpeg = KIT_TRY(kit::encodeJpeg(*image, renditionQuality));
    return kit::writeFileAtomically(folder + "/" + name, jpeg);
}

kit::Size vltItem::imageSize() {
    // Read once from the file's header; an unreadable file caches a zero size, and the header is
    // not read again.
    if (!m_imageSize) {
        auto info = kit::readImageInfoFile(imagePath());
        m_imageSize = info ? kit::Size{double(info.value().width), double(info.value().height)} : kit::Size{};
    }
    return *m_imageSize;
}

// Returns the kept full image whatever size was asked, and nothing while the record cannot be
// read. The images decoded here are not kept; callers cache them.
kit::ImagePtr vltItem::decodeImageCovering(kit::Size minimumSize) {
    // Nothing is made from the photo while its edits are unknown: the record must be read first.
    if (m_image || !readIfNeeded())
        return m_image;
    std::string path = imagePath();
    if (!kit::pathExists(path)) {
        // Asked for again at every rendition request: said once, and nothing is made or written.
        if (!m_reportedMissingPhoto)
            kit::log("ERROR: the photo of " + ID() + " is missing: '" + path + "'");
        m_reportedMissingPhoto = true;
        return nullptr;
    }
    auto decoded = kit::decodeImageFile(path, minimumSize);
    if (!decoded) {
        kit::log("ERROR: cannot read the photo of " + ID() + ": " + decoded.error().describe());
        return nullptr;
    }
    return decoded.value();
}

// Display-size images

kit::ImagePtr vltItem::scaledImage() {
    if (!m_scaledImage) {
        // Fitted to previewBox; when decoding fails nothing is cached, so the next call tries
        // again.
        kit::Size size = fittedSizeMaintainingAspect(imageSize(), previewBox);
        if (auto source = decodeImageCovering(size))
            m_scaledImage = imageResizedToSize(source, size);
    }
    return m_scaledImage;
}

kit::ImagePtr vltItem::croppedImage() {
    if (!hasCropRect())
        return scaledImage();
    if (!m_croppedImage)
        m_croppedImage = imageCroppedToSize(previewBox);
    return m_croppedImage;
}

void vltItem::setScreenScale(double scale) {
    screenPixelsPerPoint = scale;
}

double vltItem::screenScale() {
    return screenPixelsPerPoint;
}

kit::ImagePtr vltItem::displayCroppedImage() {
    double scale = screenScale();
    // At exactly 1 the point-sized caches serve; at any other scale the crop is made anew on each
    // call.
    if (scale == 1)
        return croppedImage();
    return imageCroppedToSize(previewBoxInPixels(scale));
}

kit::ImagePtr vltItem::displayScaledImage() {
    double scale = screenScale();
    if (scale == 1)
        return scaledImage();
    if (!m_displayScaledImage) {
        kit::Size size = fittedSizeMaintainingAspect(imageSize(), previewBoxInPixels(scale));
        if (auto source = decodeImageCovering(size))
            m_displayScaledImage = imageResizedToSize(source, size);
    }
    return m_displayScaledImage;
}

kit::ImagePtr vltItem::imageCroppedToSize(kit::Size box) {
    kit::Size full = imageSize();
    if (!hasCropRect()) {
        kit::Size size = fittedSizeMaintainingAspect(full, box);
        auto source = decodeImageCovering(size);
        return source ? imageResizedToSize(source, size) : nullptr;
    }
    kit::Rect crop = this->crop();
    // The crop is in fractions of the photo. A 4000 x 3000 photo with crop origin (0.25, 0.5) and
    // size (0.5, 0.5) gives px 1000, py 1500, pw 2000 and ph 1500. Into a 320 x 480 box, aspect
    // 1.33 is above 0.67, so width rules: scale 0.16, output 320 x 240.
    double px = crop.origin.x * full.width, py = crop.origin.y * full.height;
    double pw = crop.size.width * full.width, ph = crop.size.height * full.height;
    double aspect = pw / ph;
    bool byWidth = aspect > box.width / box.height;
    double scale = byWidth ? box.width / pw : box.height / ph;
    kit::Size output =
        byWidth ? kit::Size{box.width, box.width / aspect} : kit::Size{aspect * box.height, box.height};
    // The whole photo is decoded to cover its scaled size (640 x 480 in that example) and drawn
    // offset by (-160, -240), so only the crop lands in the output.
    auto source = decodeImageCovering(ceilSize(full.width * scale, full.height * scale));
    if (!source)
        return nullptr;
    auto buffer = vlContext::contextWithSize(output);
    buffer->push();
    kit::drawImageInRect(*source,
                         kit::Rect(-px * scale, -py * scale, full.width * scale, full.height * scale));
    buffer->pop();
    return buffer->image();
}

kit::Rect vltItem::fullSizeCrop() {
    kit::Size full = imageSize();
    if (!hasCropRect())
        return kit::Rect(kit::Point{}, full);
    // Each edge to the nearest pixel boundary, keeping at least one pixel inside the photo.
    auto edges = [](double start, double end, double length) {
        // With a 4000-wide photo and a crop from 0.25 to 0.75, x is 1000 and the width 2000. A
        // crop from 0.9999 to 1 of a 10-pixel side rounds both ends to 10, so the start is clamped
        // to 9 and the width is 1.
        double first = std::clamp(std::round(start * length), 0.0, std::max(0.0, length - 1));
        double last = std::clamp(std::round(end * length), first + 1, std::max(first + 1, length));
        return std::pair{first, last - first};
    };
    kit::Rect crop = this->crop();
    auto [x, width] = edges(crop.minX(), crop.maxX(), full.width);
    auto [y, height] = edges(crop.minY(), crop.maxY(), full.height);
    // A photo of unknown size gives an empty rect, which vltFullSizeExport refuses.
    return full.width > 0 && full.height > 0 ? kit::Rect(x, y, width, height) : kit::Rect();
}

kit::ImagePtr vltItem::fullSizeCroppedImage() {
    kit::Rect crop = fullSizeCrop();
    auto image = decodeImageCovering({});
    // A crop equal to the decoded size returns the photo itself; a crop reaching past it gives
    // nothing.
    if (!image || crop.size == image->size())
        return image;
    if (crop.maxX() > image->width() || crop.maxY() > image->height())
        return nullptr;
    // Rows are copied at four bytes a pixel into a buffer with no padding between rows.
    const std::size_t rowBytes = std::size_t(crop.size.width) * 4;
    kit::Bytes pixels(rowBytes * std::size_t(crop.size.height));
    for (int y = 0; y < int(crop.size.height); ++y)
        std::copy_n(image->pixels() + std::size_t(crop.minY() + y) * image->stride() +
                        std::size_t(crop.minX()) * 4,
                    rowBytes, pixels.begin() + std::ptrdiff_t(std::size_t(y) * rowBytes));
    return kit::Image::create(int(crop.size.width), int(crop.size.height), std::move(pixels));
}

kit::ImagePtr vltItem::jumboScaledImage() {
    kit::Size size = fittedSizeMaintainingAspect(imageSize(), jumboBox);
    auto source = decodeImageCovering(size);
    return source ? imageResizedToSize(source, size) : nullptr;
}

kit::ImagePtr vltItem::jumboCroppedImage() {
    return hasCropRect() ? imageCroppedToSize(jumboBox) : jumboScaledImage();
}

// Renditions

kit::ImagePtr vltItem::loadRenditionFile(Rendition rendition) {
    std::string path = filePath(renditionKinds[std::size_t(rendition)].fileName);
    // A missing file gives null without a log; an unreadable or oversized one is logged. Either
    // way the caller makes the image anew.
    if (!kit::pathExists(path))
        return nullptr;
    kit::Size box = renditionKinds[std::size_t(rendition)].box;
    auto bytes = kit::readFile(path);
    auto decoded = bytes ? decodeRendition(bytes.value(), box) : kit::Result<kit::ImagePtr>(bytes.error());
    if (!decoded) {
        kit::log("ERROR: cannot read '" + path + "', making it anew: " + decoded.error().describe());
        return nullptr;
    }
    return decoded.value();
}

void vltItem::storeRendition(Rendition rendition, const kit::ImagePtr& image) {
    renditionImage(rendition) = image;
    // Storing a rendition drops the later ones in memory: a new preview clears thumb and
    // microthumb, a new thumb clears the microthumb, so none is kept from an older image.
    for (std::size_t later = std::size_t(rendition) + 1; later < m_renditionImages.size(); ++later)
        m_renditionImages[later].reset();
    // A process that only reads keeps what it made in memory; the stored flags stay as they were.
    if (readOnly())
        return;
    // A file that could not be written stays marked stale, so the old one is never trusted.
    staleFile(rendition) = !writeJpeg(renditionKinds[std::size_t(rendition)].fileName, image).ok();
}

void vltItem::markAllStale() {
    // The images in memory stay; only the file flags and whether the preview is current change.
    stored().staleFiles = {true, true, true};
    m_previewIsCurrent = false;
}

kit::ImagePtr vltItem::makePreview() {
    // With edits the preview is the pipeline's forced render scaled down; without, it is the
    // cropped photo.
    return hasEdits() ? atPreviewSize(pipeline()->forcedProcessedImage()) : croppedImage();
}

kit::ImagePtr vltItem::atPreviewSize(const kit::ImagePtr& image) {
    if (!image || (image->width() <= previewBox.width && image->height() <= previewBox.height))
        return image;
    return imageResizedToSize(image, fittedSizeMaintainingAspect(image->size(), previewBox));
}

kit::ImagePtr vltItem::currentPreview() {
    const kit::ImagePtr& preview = renditionImage(Rendition::preview);
    // Unlike preview(), this keeps nothing it reads or makes.
    if (m_previewIsCurrent && (preview || m_render))
        return this->preview();
    if (!staleFile(Rendition::preview)) {
        if (auto stored = loadRenditionFile(Rendition::preview))
            return stored;
    }
    return makePreview();
}

kit::ImagePtr vltItem::preview() {
    kit::ImagePtr& preview = renditionImage(Rendition::preview);
    // The order is memory, then the render scaled down, then a file not marked stale (which counts
    // as current), then a preview made anew and written and saved through setPreview.
    if (preview)
        return preview;
    if (m_render) {
        preview = atPreviewSize(m_render);
        return preview;
    }
    if (!staleFile(Rendition::preview)) {
        preview = loadRenditionFile(Rendition::preview);
        m_previewIsCurrent = preview != nullptr;
    }
    if (!preview) {
        if (auto made = makePreview())
            setPreview(made);
    }
    return preview;
}

void vltItem::setPreview(const kit::ImagePtr& image) {
    storeRendition(Rendition::preview, image);
    m_previewIsCurrent = true;
    setNeedsToSave();
}

kit::ImagePtr vltItem::smallRendition(Rendition rendition) {
    kit::ImagePtr& small = renditionImage(rendition);
    // Memory first, then a file not marked stale, then a rendition made from preview().
    if (!small && !staleFile(rendition))
        small = loadRenditionFile(rendition);
    if (small)
        return small;
    kit::ImagePtr source = preview();
    if (!source)
        return nullptr;
    kit::ImagePtr made = squareRendition(source, renditionKinds[std::size_t(rendition)].box);
    // Written to a file only from a current preview; otherwise it is kept in memory only, so no
    // file shows outdated edits.
    if (m_previewIsCurrent) {
        storeRendition(rendition, made);
        setNeedsToSave();
    } else {
        small = made;
    }
    return small;
}

kit::ImagePtr vltItem::thumb() {
    return smallRendition(Rendition::thumb);
}

void vltItem::setThumb(const kit::ImagePtr& image) {
    // The given image is resized to the thumb box first; storing it clears the microthumb in
    // memory.
    storeRendition(Rendition::thumb, squareRendition(image, thumbSize));
    setNeedsToSave();
}

kit::ImagePtr vltItem::microthumb() {
    return smallRendition(Rendition::microthumb);
}

void vltItem::setMicrothumb(const kit::ImagePtr& image) {
    storeRendition(Rendition::microthumb, squareRendition(image, microthumbSize));
    setNeedsToSave();
}

// Edits

std::shared_ptr<vlPreset> vltItem::presetForFilter(const std::string& filterName) {
    auto& presets = stored().presets;
    // Each filter's preset is made once and kept. An unknown name logs the known filter names and
    // caches nothing, so asking again logs again.
    if (auto found = presets.find(filterName); found != presets.end())
        return found->second;
    auto filter = vltFilter::filterNamed(filterName);
    if (!filter) {
        std::string names;
        for (const auto& [name, known] : vltFilter::filters())
            names += (names.empty() ? "" : ", ") + name;
        kit::log("ERROR: No filter named '" + filterName + "' found. Filters: (" + names + ")");
        return nullptr;
    }
    auto preset = filter->preset();
    preset->setItem(std::static_pointer_cast<vltEditableItem>(self<vltItem>()));
    presets[filterName] = preset;
    return preset;
}

bool vltItem::hasEdits() {
    // Only presets already made are checked, so a filter never asked for counts as unedited.
    return std::any_of(presets().begin(), presets().end(),
                       [](const auto& entry) { return !entry.second->isDefault(); });
}

const std::shared_ptr<vltPipeline>& vltItem::pipeline() {
    // Made on first use and bound to the item; cropChanged and cleanup drop it.
    if (!m_pipeline) {
        m_pipeline = vltPipeline::pipeline();
        m_pipeline->setItem(std::static_pointer_cast<vltEditableItem>(self<vltItem>()));
    }
    return m_pipeline;
}

void vltItem::pipelineFinishedRendering(vltPipeline& finished) {
    // A pass of a pipeline dropped since (a crop change, the edit screen left) is old news.
    if (&finished != m_pipeline.get())
        return;
    // A render with another pass still pending is shown but not marked current.
    showRender(finished.processedImage(), !finished.hasPendingPass());
    kit::NotificationCenter::defaultCenter().post(previewChangedNotification, self<kit::Object>());
}

void vltItem::showRender(const kit::ImagePtr& image, bool current) {
    // Storing takes longer than a frame: the files follow when the edit screen leaves the item, and
    // meanwhile their stale flags, saved with the values, say they are to be remade.
    m_render = image;
    m_renditionImages = {};
    m_previewIsCurrent = current;
}

void vltItem::showCurrentRender() {
    // Renders at once: the forced pipeline render when the item is edited, else the display-size
    // crop.
    showRender(hasEdits() ? pipeline()->forcedProcessedImage() : displayCroppedImage(), true);
    kit::NotificationCenter::defaultCenter().post(previewChangedNotification, self<kit::Object>());
}

kit::ImagePtr vltItem::displayPreview() {
    return m_render ? m_render : preview();
}

void vltItem::update() {
    // Marked stale before the background save, so the saved record says the files are to be
    // remade; only then does a pass start.
    markAllStale();
    saveInBackground();
    pipeline()->beginProcessing();
}

void vltItem::setup() {
    pipeline()->generateHiLoIfNeeded();
    // The stored preview has a pixel a point: on a finer screen the photo is rendered to match it.
    if (screenScale() > 1 && !(m_render && m_previewIsCurrent))
        pipeline()->beginProcessing();
}

void vltItem::clearPreviews() {
    // Clears images, render and flags in memory; the files stay on disk, marked stale.
    m_croppedImage.reset();
    m_render.reset();
    m_renditionImages = {};
    markAllStale();
}

void vltItem::cropChanged() {
    clearPreviews();
    // The old pipeline is dropped so that pipelineFinishedRendering ignores any pass it still
    // finishes.
    m_pipeline.reset();
    pipeline()->generateHiLoIfNeeded();
    clearPreviews();
    setNeedsToSave();
    // The new crop is shown at once; its files are written when the edit screen leaves the item.
    showCurrentRender();
}

void vltItem::cleanup() {
    // Only files marked stale are rewritten, all from one current preview; nothing is written when
    // none is stale.
    bool anyStale = ignorePreviewFile() || ignoreThumbFile() || ignoreMicrothumbFile();
    if (kit::ImagePtr current = anyStale ? currentPreview() : nullptr)
        storeRenditionsFrom(current, true);
    m_pipeline.reset();
    // Values saved in the background while editing are on disk before anyone reads them elsewhere.
    kit::FileWriter::shared().flush();
}

void vltItem::savePreviewFiles() {
    // Writes all three renditions from the current preview, whether stale or not.
    if (kit::ImagePtr current = currentPreview())
        storeRenditionsFrom(current, false);
}

void vltItem::storeRenditionsFrom(const kit::ImagePtr& preview, bool onlyStale) {
    // Each rendition is made from the preview and written once; the record is saved once. A render of
    // older values is no longer what the item looks like.
    if (!m_previewIsCurrent)
        m_render.reset();
    // The preview is stored first, which clears thumb and microthumb in memory; each is then
    // stored from the same preview. With onlyStale, a skipped rendition is read again from its
    // file when next asked.
    for (std::size_t index = 0; index < m_renditionImages.size(); ++index) {
        auto rendition = Rendition(index);
        if (onlyStale && !staleFile(rendition))
            continue;
        storeRendition(rendition, rendition == Rendition::preview
                                      ? preview
                                      : squareRendition(preview, renditionKinds[index].box));
    }
    m_previewIsCurrent = true;
    setNeedsToSave();
}

#include "library/vltItem.h"

#include "app/core/_vltPrefs.h"
#include "imaging/ImageAdditions.h"
#include "imaging/vlContext.h"
#include "imaging/vlPreset.h"
#include "imaging/vltContextImage.h"
#include "imaging/vltFilter.h"
#include "imaging/vltPipeline.h"
#include "kit/foundation/Log.h"
#include "kit/graphics/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>

namespace {

constexpr double renditionQuality = 0.8;
constexpr kit::Size jumboBox{960, 1024};

const char* fileName(int rendition) {
    static const char* const names[] = {"preview.jpg", "thumb.jpg", "microthumb.jpg"};
    return names[rendition];
}

kit::Size ceilSize(double width, double height) {
    return kit::Size{std::ceil(width), std::ceil(height)};
}

kit::ImagePtr squareRendition(const kit::ImagePtr& image, kit::Size size) {
    return image ? imageResizedMaintainingAspectToSize(image, size, true, false) : nullptr;
}

} // namespace

// Creation and record

kit::Result<vltItemPtr> vltItem::itemWithImage(const kit::ImagePtr& image) {
    auto item = std::make_shared<vltItem>();
    if (!image || !item->setImage(image)) {
        if (item->hasID())
            (void)kit::removeTree(item->directory());
        return kit::makeError("library", "the photo could not be stored");
    }
    return item;
}

kit::Result<vltItemPtr> vltItem::itemWithImageFile(const std::string& path) {
    auto bytes = kit::readFile(path);
    if (!bytes)
        return bytes.error();
    auto info = kit::readImageInfo(bytes.value());
    if (!info)
        return kit::makeError("import", "'" + path + "': " + info.error().message);
    kit::Size fullSize{double(info.value().width), double(info.value().height)};
    kit::Size previewSize = fittedSizeMaintainingAspect(fullSize, previewBox);

    auto item = std::make_shared<vltItem>();
    item->generateID();
    std::string imagePath = item->imagePath();
    if (imagePath.empty())
        return item->abandonImport(path, "no folder for the photo in " + item->classDirectory());

    // A JPEG original is stored as it is, metadata included; the copy is written on another core
    // while this one decodes, which is most of the import's time.
    bool isJpeg = info.value().format == kit::ImageFormat::jpeg;
    std::future<kit::Result<void>> original;
    if (isJpeg)
        original = std::async(std::launch::async,
                              [&] { return kit::writeFileAtomically(imagePath, bytes.value()); });
    // Decoding covers only the preview, but reads every byte, so a damaged file is refused here.
    auto decoded = kit::decodeImage(bytes.value(), previewSize);
    kit::Result<void> stored = isJpeg ? original.get() : kit::Result<void>();
    if (!decoded)
        return item->abandonImport(path, decoded.error().message);
    if (!isJpeg) {
        auto jpeg = kit::encodeJpeg(*decoded.value(), renditionQuality);
        stored = jpeg ? kit::writeFileAtomically(imagePath, jpeg.value()) : kit::Result<void>(jpeg.error());
        item->m_image = decoded.value();
    }
    if (!stored)
        return item->abandonImport(path, stored.error().describe());

    item->m_imageSize = fullSize;
    item->m_scaledImage = imageResizedToSize(decoded.value(), previewSize);
    item->savePreviewFiles();
    if (item->m_ignorePreviewFile || item->m_ignoreThumbFile || item->m_ignoreMicrothumbFile)
        return item->abandonImport(path, "its previews could not be written");
    if (!item->save())
        return item->abandonImport(path, "its record could not be written");
    return item;
}

kit::Error vltItem::abandonImport(const std::string& path, const std::string& reason) {
    (void)kit::removeTree(directory());
    dictionaryForRecordClass("vltItem").erase(ID());
    return kit::makeError("import", "'" + path + "': " + reason);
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

vltItemPtr vltItem::fakeSwatchItem() {
    int width = int(std::rand() * 0x1p-31 * 200);
    int height = int(std::rand() * 0x1p-31 * 200);
    auto item = itemWithImage(imageWithColor(randomColor(), kit::Size{double(width), double(height)}));
    return item ? item.value() : nullptr;
}

vltItemPtr vltItem::fakeGradientItem() {
    int width = int(std::rand() * 0x1p-31 * 200);
    int height = int(std::rand() * 0x1p-31 * 200);
    auto item = itemWithImage(gradientImageWithSize(kit::Size{double(width), double(height)}));
    return item ? item.value() : nullptr;
}

void vltItem::generateID() {
    // The counter may have been lost with the preferences: never reuse the folder of a stored item.
    std::string folder = classDirectory();
    do {
        int counter = _vltPrefs::prefs().itemID();
        setID("Item " + std::to_string(counter));
        _vltPrefs::prefs().setItemID(counter + 1);
    } while (!folder.empty() && kit::pathExists(folder + "/" + ID()));
    registerRecord(self<vltRecord>(), "vltItem");
}

kit::PlistDictionary vltItem::propertyList() {
    kit::PlistDictionary list;
    list["ID"] = ID();
    if (auto owner = album())
        list["Album"] = owner->ID();
    if (auto previous = restoreAlbum())
        list["Previous Album"] = previous->ID();
    if (m_ignorePreviewFile)
        list["Ignore Preview File"] = true;
    if (m_ignoreThumbFile)
        list["Ignore Thumb File"] = true;
    if (m_ignoreMicrothumbFile)
        list["Ignore Microthumb File"] = true;
    kit::PlistDictionary presets;
    for (const auto& [name, preset] : m_presets)
        if (!preset->isDefault() || preset->canRedo())
            presets[name] = preset->propertyList();
    list["Presets"] = std::move(presets);
    if (m_hasCrop)
        list["Crop"] = kit::stringFromRect(m_crop);
    return list;
}

void vltItem::setPropertyList(const kit::PlistDictionary* list) {
    if (std::string storedID = stringForKey(list, "ID"); !storedID.empty())
        setID(storedID);
    if (std::string albumID = stringForKey(list, "Album"); !albumID.empty())
        m_album = vltAlbum::storedRecordForID(albumID);
    if (std::string previousID = stringForKey(list, "Previous Album"); !previousID.empty())
        m_restoreAlbum = vltAlbum::storedRecordForID(previousID);
    m_ignorePreviewFile = flagForKey(list, "Ignore Preview File");
    m_ignoreThumbFile = flagForKey(list, "Ignore Thumb File");
    m_ignoreMicrothumbFile = flagForKey(list, "Ignore Microthumb File");
    if (const kit::PlistValue* presets = valueForKey(list, "Presets"); presets && presets->asDictionary()) {
        for (const auto& [name, stored] : *presets->asDictionary()) {
            auto preset = presetForFilter(name);
            if (preset && stored.asDictionary())
                preset->setPropertyList(*stored.asDictionary());
        }
    }
    if (const kit::PlistValue* crop = valueForKey(list, "Crop"); crop && crop->asString()) {
        m_hasCrop = true;
        m_crop = kit::rectFromString(*crop->asString());
    }
    registerRecord(self<vltRecord>(), "vltItem");
}

// Album membership

void vltItem::setRestoreAlbum(const vltAlbumPtr& album) {
    if (!album || !restoreAlbum())
        m_restoreAlbum = album;
}

void vltItem::removeFromAlbum() {
    if (auto owner = album())
        owner->removeItem(self<vltItem>());
}

// The picked image

std::string vltItem::filePath(const char* name) {
    std::string folder = directory();
    return folder.empty() ? std::string() : folder + "/" + name;
}

kit::ImagePtr vltItem::image() {
    if (!m_image)
        m_image = decodeImageCovering({});
    return m_image;
}

bool vltItem::setImage(const kit::ImagePtr& image) {
    m_image = image;
    m_imageSize = image->size();
    m_scaledImage.reset();
    auto jpeg = kit::encodeJpeg(*image, renditionQuality);
    std::string path = imagePath();
    auto written = !jpeg          ? kit::Result<void>(jpeg.error())
                   : path.empty() ? kit::Result<void>(kit::makeError("library", "no folder for the item"))
                                  : kit::writeFileAtomically(path, jpeg.value());
    if (!written)
        kit::log("ERROR: cannot write '" + path + "': " + written.error().describe());
    return written.ok();
}

kit::Size vltItem::imageSize() {
    if (!m_imageSize) {
        auto bytes = kit::readFile(imagePath());
        auto info = bytes ? kit::readImageInfo(bytes.value()) : kit::Result<kit::ImageInfo>(bytes.error());
        m_imageSize = info ? kit::Size{double(info.value().width), double(info.value().height)} : kit::Size{};
    }
    return *m_imageSize;
}

kit::ImagePtr vltItem::decodeImageCovering(kit::Size minimumSize) {
    if (m_image)
        return m_image;
    std::string path = imagePath();
    if (path.empty() || !kit::pathExists(path))
        return nullptr;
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

kit::ImagePtr vltItem::imageCroppedToSize(kit::Size box) {
    kit::Size full = imageSize();
    if (!hasCropRect()) {
        kit::Size size = fittedSizeMaintainingAspect(full, box);
        auto source = decodeImageCovering(size);
        return source ? imageResizedToSize(source, size) : nullptr;
    }
    double px = m_crop.origin.x * full.width, py = m_crop.origin.y * full.height;
    double pw = m_crop.size.width * full.width, ph = m_crop.size.height * full.height;
    double aspect = pw / ph;
    bool byWidth = aspect > box.width / box.height;
    double scale = byWidth ? box.width / pw : box.height / ph;
    kit::Size output =
        byWidth ? kit::Size{box.width, box.width / aspect} : kit::Size{aspect * box.height, box.height};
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

kit::ImagePtr vltItem::jumboScaledImage() {
    kit::Size size = fittedSizeMaintainingAspect(imageSize(), jumboBox);
    auto source = decodeImageCovering(size);
    return source ? imageResizedToSize(source, size) : nullptr;
}

kit::ImagePtr vltItem::jumboCroppedImage() {
    return hasCropRect() ? imageCroppedToSize(jumboBox) : jumboScaledImage();
}

// Renditions

bool& vltItem::ignoreFlag(Rendition rendition) {
    switch (rendition) {
    case Rendition::preview:
        return m_ignorePreviewFile;
    case Rendition::thumb:
        return m_ignoreThumbFile;
    case Rendition::microthumb:
        break;
    }
    return m_ignoreMicrothumbFile;
}

kit::ImagePtr& vltItem::cached(Rendition rendition) {
    switch (rendition) {
    case Rendition::preview:
        return m_preview;
    case Rendition::thumb:
        return m_thumb;
    case Rendition::microthumb:
        break;
    }
    return m_microthumb;
}

kit::ImagePtr vltItem::loadRenditionFile(Rendition rendition) {
    std::string path = filePath(fileName(int(rendition)));
    if (path.empty() || !kit::pathExists(path))
        return nullptr;
    auto decoded = kit::decodeImageFile(path);
    if (!decoded) {
        kit::log("ERROR: cannot read '" + path + "', making it anew: " + decoded.error().describe());
        return nullptr;
    }
    return decoded.value();
}

void vltItem::storeRendition(Rendition rendition, const kit::ImagePtr& image) {
    cached(rendition) = image;
    if (rendition == Rendition::preview) {
        m_thumb.reset();
        m_microthumb.reset();
    } else if (rendition == Rendition::thumb) {
        m_microthumb.reset();
    }
    std::string path = filePath(fileName(int(rendition)));
    auto jpeg = image ? kit::encodeJpeg(*image, renditionQuality)
                      : kit::Result<kit::Bytes>(kit::makeError("library", "there is no image to write"));
    auto written = !jpeg          ? kit::Result<void>(jpeg.error())
                   : path.empty() ? kit::Result<void>(kit::makeError("library", "no folder for the item"))
                                  : kit::writeFileAtomically(path, jpeg.value());
    // A file that could not be written stays marked stale, so the old one is never trusted.
    if (!written)
        kit::log("ERROR: cannot write '" + path + "': " + written.error().describe());
    ignoreFlag(rendition) = !written.ok();
}

kit::ImagePtr vltItem::availablePreview() {
    if (!m_preview && !m_ignorePreviewFile)
        m_preview = loadRenditionFile(Rendition::preview);
    return m_preview;
}

kit::ImagePtr vltItem::makePreview() {
    return hasEdits() ? pipeline()->forcedProcessedImage() : croppedImage();
}

kit::ImagePtr vltItem::preview() {
    if (!availablePreview())
        setPreview(makePreview());
    return m_preview;
}

void vltItem::setPreview(const kit::ImagePtr& image) {
    storeRendition(Rendition::preview, image);
    setNeedsToSave();
}

kit::ImagePtr vltItem::thumb() {
    if (!m_ignoreThumbFile && !m_thumb)
        m_thumb = loadRenditionFile(Rendition::thumb);
    if (!m_thumb)
        setThumb(preview());
    return m_thumb;
}

void vltItem::setThumb(const kit::ImagePtr& image) {
    storeRendition(Rendition::thumb, squareRendition(image, thumbSize));
    setNeedsToSave();
}

kit::ImagePtr vltItem::microthumb() {
    if (!m_ignoreMicrothumbFile && !m_microthumb)
        m_microthumb = loadRenditionFile(Rendition::microthumb);
    if (!m_microthumb)
        setMicrothumb(preview());
    return m_microthumb;
}

void vltItem::setMicrothumb(const kit::ImagePtr& image) {
    storeRendition(Rendition::microthumb, squareRendition(image, microthumbSize));
    setNeedsToSave();
}

// Edits

std::shared_ptr<vlPreset> vltItem::presetForFilter(const std::string& filterName) {
    if (auto found = m_presets.find(filterName); found != m_presets.end())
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
    m_presets[filterName] = preset;
    return preset;
}

bool vltItem::hasEdits() const {
    return std::any_of(m_presets.begin(), m_presets.end(),
                       [](const auto& entry) { return !entry.second->isDefault(); });
}

const std::shared_ptr<vltPipeline>& vltItem::pipeline() {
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
    setPreview(finished.processedImage());
    if (m_previewObserver)
        m_previewObserver();
}

void vltItem::update() {
    m_ignorePreviewFile = m_ignoreThumbFile = m_ignoreMicrothumbFile = true;
    pipeline()->beginProcessing();
}

void vltItem::setup() {
    pipeline()->generateHiLoIfNeeded();
}

void vltItem::clearPreviews() {
    m_croppedImage.reset();
    m_preview.reset();
    m_thumb.reset();
    m_microthumb.reset();
    m_ignorePreviewFile = m_ignoreThumbFile = m_ignoreMicrothumbFile = true;
}

void vltItem::cropChanged() {
    clearPreviews();
    m_pipeline.reset();
    pipeline()->generateHiLoIfNeeded();
    clearPreviews();
    setNeedsToSave();
    // The new crop is shown at once; its files are written when the edit screen leaves the item.
    m_preview = makePreview();
    if (m_previewObserver)
        m_previewObserver();
}

void vltItem::cleanup() {
    bool anyStale = m_ignorePreviewFile || m_ignoreThumbFile || m_ignoreMicrothumbFile;
    if (m_ignorePreviewFile) {
        kit::ImagePtr current = availablePreview();
        storeRendition(Rendition::preview, current ? current : makePreview());
    }
    if (m_ignoreThumbFile)
        storeRendition(Rendition::thumb, squareRendition(preview(), thumbSize));
    if (m_ignoreMicrothumbFile)
        storeRendition(Rendition::microthumb, squareRendition(preview(), microthumbSize));
    if (anyStale)
        setNeedsToSave();
    m_pipeline.reset();
}

void vltItem::savePreviewFiles() {
    // Each rendition is made from the preview and written once; the record is saved once.
    kit::ImagePtr current = availablePreview();
    storeRendition(Rendition::preview, current ? current : makePreview());
    storeRendition(Rendition::thumb, squareRendition(m_preview, thumbSize));
    storeRendition(Rendition::microthumb, squareRendition(m_preview, microthumbSize));
    setNeedsToSave();
}

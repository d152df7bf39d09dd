#pragma once

#include "imaging/vltEditableItem.h"
#include "imaging/vltPipelineDelegate.h"
#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltAlbum.h"
#include "library/vltRecord.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class vltPipeline;

/// One photo of the library: the picked image, stored once and never changed by editing, its edits
/// (presets and crop) and three renditions (preview, thumbnail, micro-thumbnail) cached in memory and
/// on disk in Documents/vltItem/<ID>.
class vltItem : public vltRecord, public vltEditableItem, public vltPipelineDelegate {
public:
    /// The display size that previews, crops and the edit screen fit into.
    static constexpr kit::Size previewBox{240, 256};
    static constexpr kit::Size thumbSize{75, 75};
    static constexpr kit::Size microthumbSize{44, 44};

    /// A new item holding the image, stored in "image.jpg" at quality 0.8. It is in no album yet.
    static kit::Result<vltItemPtr> itemWithImage(const kit::ImagePtr& image);
    /// Imports a JPEG or PNG file: a JPEG is stored as a byte copy of the file, anything else is
    /// encoded; the preview, thumbnail and micro-thumbnail are written too. A file that is not a
    /// readable photo is refused and leaves nothing behind.
    static kit::Result<vltItemPtr> itemWithImageFile(const std::string& path);
    /// Decodes a stored rendition (or an album icon), refusing one larger than the box it was made
    /// for: those files are caches, remade when they cannot be trusted.
    static kit::Result<kit::ImagePtr> decodeRendition(const kit::Bytes& data, kit::Size box);
    static vltItemPtr itemWithPropertyList(const kit::PlistDictionary* propertyList);
    static vltItemPtr recordForID(const std::string& ID);
    /// The live item with that ID, or nothing when it has no readable file.
    static vltItemPtr storedRecordForID(const std::string& ID);
    /// The live item with that ID; else an item of the album that listed it, whose record is read on
    /// first use of anything beyond its ID and album.
    static vltItemPtr listedRecordForID(const std::string& ID, const vltAlbumPtr& album);

    /// Demo items of random size (up to 200 x 200): a solid random colour, or a random gradient.
    static vltItemPtr fakeSwatchItem();
    static vltItemPtr fakeGradientItem();

    std::string className() const override { return "vltItem"; }
    std::string recordClass() const override { return "vltItem"; }
    void generateID() override;
    kit::PlistDictionary propertyList() override;
    void setPropertyList(const kit::PlistDictionary* propertyList) override;

    /// The album whose list holds the item: that list decides it, not the album its record names.
    vltAlbumPtr album() const { return m_album.lock(); }
    void setAlbum(const vltAlbumPtr& album);
    vltAlbumPtr restoreAlbum() { return stored().restoreAlbum.lock(); }
    /// Remembers the album only when none is remembered yet; nullptr forgets it.
    void setRestoreAlbum(const vltAlbumPtr& album);
    void removeFromAlbum();

    /// The picked image at its own size, decoded from "image.jpg" on first use.
    kit::ImagePtr image();
    /// Keeps the image and writes "image.jpg".
    kit::Result<void> setImage(const kit::ImagePtr& image);
    /// The photo's upright size in pixels, read from the stored file's header (0 x 0 without one).
    kit::Size imageSize();

    /// The image fitted into 240 x 256; kept.
    kit::ImagePtr scaledImage();
    /// The crop fitted into 240 x 256 (the scaled image without a crop); kept until previews clear.
    kit::ImagePtr croppedImage() override;
    /// The crop (or the whole image) fitted into the box.
    kit::ImagePtr imageCroppedToSize(kit::Size box) override;
    /// Pixels per point of the screen the edit screen shows on: its renders are made at that scale,
    /// while the stored renditions keep their sizes. 1 unless the application sets it.
    static void setScreenScale(double scale);
    static double screenScale();
    double displayScale() const override { return screenScale(); }
    /// The crop fitted into 240 x 256 points at the screen's scale.
    kit::ImagePtr displayCroppedImage() override;
    /// The image fitted into 240 x 256 points at the screen's scale, for the crop panel; kept.
    kit::ImagePtr displayScaledImage();
    /// The crop (or the whole photo) in whole pixels of the upright photo: what a full-size export
    /// renders, at the photo's own scale. Empty when the photo cannot be read.
    kit::Rect fullSizeCrop();
    /// The photo decoded whole and cut to fullSizeCrop.
    kit::ImagePtr fullSizeCroppedImage();
    /// The image fitted into 960 x 1024; a new image on every call.
    kit::ImagePtr jumboScaledImage();
    /// The crop fitted into 240 x 256 and drawn at four times that size.
    kit::ImagePtr jumboCroppedImage();

    kit::ImagePtr preview();
    void setPreview(const kit::ImagePtr& image);
    kit::ImagePtr thumb();
    void setThumb(const kit::ImagePtr& image);
    kit::ImagePtr microthumb();
    void setMicrothumb(const kit::ImagePtr& image);
    kit::ImagePtr processedImage() { return preview(); }
    /// What the edit screen shows: the latest render, at the screen's scale, while there is one;
    /// else the preview.
    kit::ImagePtr displayPreview();
    /// Pixels per point of displayPreview.
    double displayPreviewScale() const { return m_render ? screenScale() : 1; }
    /// Whether the preview or render in memory shows the current values and crop.
    bool previewIsCurrent() const { return m_previewIsCurrent; }

    /// The presets made so far, by filter name.
    const std::map<std::string, std::shared_ptr<vlPreset>>& presets() { return stored().presets; }
    std::shared_ptr<vlPreset> presetForFilter(const std::string& filterName) override;
    /// Whether any preset differs from its defaults.
    bool hasEdits();

    /// The item's own pipeline, made on first use; it renders the preview.
    const std::shared_ptr<vltPipeline>& pipeline();
    void pipelineFinishedRendering(vltPipeline& pipeline) override;
    /// Posted on the main thread, with the item, whenever a new preview is shown, for the layers that
    /// display it.
    static constexpr const char* previewChangedNotification = "itemPreviewChanged";

    kit::Rect crop() { return stored().crop; }
    void setCrop(const kit::Rect& crop) { stored().crop = crop; }
    bool hasCrop() { return stored().hasCrop; }
    void setHasCrop(bool hasCrop) { stored().hasCrop = hasCrop; }

    /// Whether a rendition's file is stale; every file is, for an item whose record cannot be read.
    bool ignorePreviewFile() { return staleFile(Rendition::preview); }
    bool ignoreThumbFile() { return staleFile(Rendition::thumb); }
    bool ignoreMicrothumbFile() { return staleFile(Rendition::microthumb); }

    /// A preset value changed: every stored rendition is stale until remade from the new values, the
    /// record with the new values is queued for writing, and a render starts. Renders are shown, and
    /// the renditions written when the edit screen leaves the item.
    void update() override;
    /// Drops the renditions from memory and marks their files stale.
    void clearPreviews();
    /// The crop changed: renditions are remade from the new crop and the item is saved.
    void cropChanged();
    /// The edit screen shows the item: the pipeline prepares its split early and, on a screen of more
    /// than one pixel a point, renders the photo at the screen's scale.
    void setup();
    /// The edit screen leaves the item: every stale rendition is remade from the current values (a
    /// render still on its way is overtaken by one made at once) and written, and so is the record;
    /// on return they are on disk.
    void cleanup();
    /// Writes the preview, thumbnail and micro-thumbnail files, computing what is missing.
    void savePreviewFiles();

    std::string imagePath() const { return filePath("image.jpg"); }
    std::string previewPath() const { return filePath("preview.jpg"); }
    std::string thumbPath() const { return filePath("thumb.jpg"); }
    std::string microthumbPath() const { return filePath("microthumb.jpg"); }

protected:
    void storedFileUnreadable() override;

private:
    enum class Rendition { preview, thumb, microthumb };
    /// What "properties" holds besides the ID and the album.
    struct StoredFields {
        std::weak_ptr<vltAlbum> restoreAlbum;
        /// Per rendition, whether its file is stale (its "Ignore ... File" flag).
        std::array<bool, 3> staleFiles{};
        std::map<std::string, std::shared_ptr<vlPreset>> presets;
        bool hasCrop = false;
        kit::Rect crop;
    };

    /// The only way to the stored fields: an item made unread reads its record here, on first use.
    StoredFields& stored() {
        readIfNeeded();
        return m_stored;
    }
    bool& staleFile(Rendition rendition) { return stored().staleFiles[std::size_t(rendition)]; }

    std::string filePath(const char* name) const { return path() + "/" + name; }
    static kit::Size previewBoxInPixels(double scale) {
        return {previewBox.width * scale, previewBox.height * scale};
    }
    /// Encodes the image at the rendition quality into the item's folder; a failure is logged.
    kit::Result<void> writeJpeg(const char* name, const kit::ImagePtr& image);
    kit::Result<void> encodeJpegFile(const char* name, const kit::ImagePtr& image);
    /// Writes the photo, its renditions and its record for an import of the file's bytes.
    kit::Result<void> storeImportedPhoto(const kit::Bytes& bytes, const kit::ImageInfo& info);
    /// Removes what a failed import stored, and the item from the registry.
    void forgetStoredPhoto();
    bool hasCropRect() { return hasCrop() && !crop().isEmpty(); }
    /// The stored photo decoded at the smallest scale that still covers minimumSize.
    kit::ImagePtr decodeImageCovering(kit::Size minimumSize);
    kit::ImagePtr loadRenditionFile(Rendition rendition);
    /// A preview made from the current values: from memory or its file when they are current, else
    /// rendered now; nullptr when the photo cannot be read.
    kit::ImagePtr currentPreview();
    /// A new preview made from the photo and the current values.
    kit::ImagePtr makePreview();
    /// The image at the preview's size: a render at the screen's scale scaled down.
    static kit::ImagePtr atPreviewSize(const kit::ImagePtr& image);
    /// Renders the current values at the screen's scale now and shows them.
    void showCurrentRender();
    /// The thumbnail or micro-thumbnail, made from the preview when needed. Stored only when the
    /// preview is current; otherwise kept in memory until the current preview arrives.
    kit::ImagePtr smallRendition(Rendition rendition);
    /// Writes the renditions made from a current preview (all, or only the stale ones); saves the item.
    void storeRenditionsFrom(const kit::ImagePtr& preview, bool onlyStale);
    /// Keeps the rendition, writes its file and clears its stale flag; the caller saves the item.
    void storeRendition(Rendition rendition, const kit::ImagePtr& image);
    kit::ImagePtr& renditionImage(Rendition rendition) { return m_renditionImages[std::size_t(rendition)]; }
    void markAllStale();
    /// Keeps a render at the screen's scale in memory without writing anything; the preview and the
    /// small renditions are made from it when asked for.
    void showRender(const kit::ImagePtr& image, bool current);

    kit::ImagePtr m_image;
    std::optional<kit::Size> m_imageSize;
    std::array<kit::ImagePtr, 3> m_renditionImages;
    /// The edit screen's latest render, at the screen's scale.
    kit::ImagePtr m_render;
    /// Whether the render or preview in memory was made from the current values and crop.
    bool m_previewIsCurrent = false;
    bool m_reportedMissingPhoto = false;
    kit::ImagePtr m_scaledImage;
    kit::ImagePtr m_displayScaledImage;
    kit::ImagePtr m_croppedImage;
    std::shared_ptr<vltPipeline> m_pipeline;
    std::weak_ptr<vltAlbum> m_album;
    StoredFields m_stored;
};

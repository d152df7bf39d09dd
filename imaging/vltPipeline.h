#pragma once

#include "imaging/floatLookups.h"
#include "imaging/vltEditableItem.h"
#include "imaging/vltFilterSettings.h"
#include "imaging/vltPipelineDelegate.h"
#include "kit/graphics/Image.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class vlContext;
class vltFilterPass;
class vltHighLowSplit;

/// Renders one item's photo through its non-default presets on the shared worker queue, keeping every
/// stage (the high/low split, the 16-bit working image, the tone tables, the converted image) and
/// redoing only the stages whose inputs changed. Used from the main thread; the stages run on the worker.
class vltPipeline : public std::enable_shared_from_this<vltPipeline> {
public:
    static std::shared_ptr<vltPipeline> pipeline();
    ~vltPipeline();

    /// Renders the item's cropped image fitted into 240 x 256 points at the item's display scale; the
    /// item becomes the delegate when it is one.
    void setItem(const std::shared_ptr<vltEditableItem>& item);
    /// Renders the item's cropped image fitted into size, at one pixel a point.
    void setItem(const std::shared_ptr<vltEditableItem>& item, kit::Size size);
    /// Pixels per point of the renders: the neighbourhood filters reach that many times further, so
    /// that a photo looks the same at any scale.
    double scale() const { return m_scale; }
    std::shared_ptr<vltEditableItem> item() const { return m_item.lock(); }
    void setDelegate(std::weak_ptr<vltPipelineDelegate> delegate) { m_delegate = std::move(delegate); }

    /// Queues a render pass with the item's current values; while one runs, exactly one more follows it.
    void beginProcessing();
    /// Runs a render pass with the current values, waits for it and answers its image.
    kit::ImagePtr forcedProcessedImage();
    /// The image of the last finished pass.
    kit::ImagePtr processedImage() const { return m_processedImage; }

    /// Starts the expensive split early, so that the first render finds it made.
    void generateHiLoIfNeeded();

    bool isRendering() const { return m_isRendering; }
    /// Whether values changed while the current pass ran, so that another pass follows it: the
    /// finishing pass's image then shows older values.
    bool hasPendingPass() const { return m_needsRerender; }

    /// How often each stage has run: the split, the HiLo filters, the conversion to 8 bits.
    struct StageCounts {
        int splits = 0;
        int hiLoPasses = 0;
        int conversions = 0;
    };
    StageCounts stageCounts() const { return {m_splits, m_hiLoPasses, m_conversions}; }

private:
    vltPipeline() = default;

    void setSource(kit::ImagePtr source, double scale);
    void splitIfNeeded();
    void finishPass(const kit::ImagePtr& image);

    // Worker side: called only on the worker queue.
    kit::ImagePtr process(const vltFilterSettings& settings);
    void processHiLoIfNeeded(const vltFilterSettings& settings, const vltFilterPass& pass);
    void convertIfNeeded(const vltFilterPass& pass);
    bool hiLoValuesChanged(const vltFilterSettings& settings) const;

    std::weak_ptr<vltEditableItem> m_item;
    std::weak_ptr<vltPipelineDelegate> m_delegate;
    kit::ImagePtr m_processedImage;
    double m_scale = 1;
    std::atomic<bool> m_isRendering = false;
    std::atomic<bool> m_needsRerender = false;
    std::atomic<int> m_splits = 0;
    std::atomic<int> m_hiLoPasses = 0;
    std::atomic<int> m_conversions = 0;

    // Owned by the worker.
    kit::ImagePtr m_source;
    int m_splitSpacing = 1;
    std::unique_ptr<vltHighLowSplit> m_split;
    std::shared_ptr<vlContext> m_hilo;
    std::optional<vltFilterSettings> m_hiLoSettings;
    std::optional<floatLookups> m_convertedLookup;
    kit::ImagePtr m_currentImage;
};

#include "imaging/vltPipeline.h"

#include "imaging/vlContext.h"
#include "imaging/vltContextImage.h"
#include "imaging/vltHiLoFilter.h"
#include "imaging/vltHighLowSplit.h"
#include "imaging/vltRGBFilter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkQueue.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char* const focusFilterName = "Focus";

// The keys of a filter's values, as its definition lists them.
std::vector<std::string> valueKeysOf(const vltFilter& filter) {
    std::vector<std::string> keys;
    auto values = filter.dictionary().find("values");
    if (values == filter.dictionary().end() || !values->second.asArray())
        return keys;
    for (const auto& value : *values->second.asArray())
        if (const kit::PlistValue* key = value.find("key"); key && key->asString())
            keys.push_back(*key->asString());
    return keys;
}

// Entry i of a byte table is the nearest whole level (half away from zero) of 255 x table[i].
std::array<std::uint8_t, 256> byteTable(const std::array<float, 256>& levels) {
    std::array<std::uint8_t, 256> bytes{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        bytes[i] = std::uint8_t(std::clamp(std::lround(255.0f * levels[i]), 0L, 255L));
    return bytes;
}

} // namespace

std::shared_ptr<vltPipeline> vltPipeline::pipeline() {
    return std::shared_ptr<vltPipeline>(new vltPipeline());
}

vltPipeline::~vltPipeline() = default;

void vltPipeline::setItem(const std::shared_ptr<vltEditableItem>& item) {
    if (item && item == m_item.lock())
        return;
    m_item = item;
    if (auto delegate = std::dynamic_pointer_cast<vltPipelineDelegate>(item))
        m_delegate = delegate;
    setSource(item ? item->croppedImage() : nullptr);
}

void vltPipeline::setItem(const std::shared_ptr<vltEditableItem>& item, kit::Size size) {
    m_item = item;
    if (auto delegate = std::dynamic_pointer_cast<vltPipelineDelegate>(item))
        m_delegate = delegate;
    setSource(item ? item->imageCroppedToSize(size) : nullptr);
}

void vltPipeline::setSource(kit::ImagePtr source) {
    kit::WorkQueue::shared().submit([self = shared_from_this(), source = std::move(source)] {
        self->m_source = source;
        self->m_split.reset();
        self->m_hilo.reset();
        self->m_hiLoSettings.reset();
        self->m_currentImage.reset();
    });
}

void vltPipeline::generateHiLoIfNeeded() {
    kit::WorkQueue::shared().submit([self = shared_from_this()] { self->splitIfNeeded(); });
}

void vltPipeline::splitIfNeeded() {
    if (m_source && !m_split) {
        m_split = std::make_unique<vltHighLowSplit>(m_source);
        ++m_splits;
    }
}

void vltPipeline::beginProcessing() {
    // Requests during a pass only ask for one more; the pass's end on the main thread starts it.
    if (m_isRendering.exchange(true)) {
        m_needsRerender = true;
        return;
    }
    auto item = m_item.lock();
    if (!item) {
        m_isRendering = false;
        return;
    }
    // The values are read here, on the main thread that changes them; the worker reads only this copy.
    auto settings = std::make_shared<vltFilterSettings>(vltFilterSettings::ofItem(*item));
    kit::WorkQueue::shared().submit([self = shared_from_this(), settings] {
        kit::ImagePtr image = self->process(*settings);
        kit::RunLoop::main().post([self, image] { self->finishPass(image); });
    });
}

void vltPipeline::finishPass(const kit::ImagePtr& image) {
    if (image) {
        m_processedImage = image;
        if (auto delegate = m_delegate.lock())
            delegate->pipelineFinishedRendering(*this);
    }
    m_isRendering = false;
    if (m_needsRerender.exchange(false))
        beginProcessing();
}

kit::ImagePtr vltPipeline::forcedProcessedImage() {
    auto item = m_item.lock();
    if (!item)
        return m_processedImage;
    vltFilterSettings settings = vltFilterSettings::ofItem(*item);
    kit::ImagePtr image;
    kit::WorkQueue::shared().submitAndWait([&] { image = process(settings); });
    if (image)
        m_processedImage = image;
    return m_processedImage;
}

// The stages, on the worker.

kit::ImagePtr vltPipeline::process(const vltFilterSettings& settings) {
    if (!m_source)
        return nullptr;
    processHiLoIfNeeded(settings);
    convertIfNeeded(settings);
    return m_currentImage;
}

bool vltPipeline::hiLoValuesChanged(const vltFilterSettings& settings) const {
    if (!m_hiLoSettings)
        return true;
    for (const auto& filter : vltFilter::HiLoFilters()) {
        std::string name = filter->name();
        if (settings.isDefault(name) != m_hiLoSettings->isDefault(name))
            return true;
        for (const auto& key : valueKeysOf(*filter))
            if (settings.valueForKey(name, key) != m_hiLoSettings->valueForKey(name, key))
                return true;
    }
    return false;
}

void vltPipeline::processHiLoIfNeeded(const vltFilterSettings& settings) {
    if (m_hilo && !hiLoValuesChanged(settings))
        return;
    m_hiLoSettings = settings;
    m_currentImage.reset();
    ++m_hiLoPasses;
    // The working image keeps its 8.8 levels; the conversion reads their high bytes.
    if (!m_hilo)
        m_hilo = vlContext::sixteenBitContextWithSize(m_source->size());
    std::size_t pixelCount = std::size_t(m_hilo->width()) * std::size_t(m_hilo->height());
    std::uint16_t* working = m_hilo->data16();

    // Focus writes every pixel itself; otherwise the working image starts as the source in 8.8.
    if (settings.isDefault(focusFilterName)) {
        const std::uint8_t* source = m_source->pixels();
        for (std::size_t i = 0; i < pixelCount * 4; i += 4) {
            working[i] = std::uint16_t(source[i] << 8);
            working[i + 1] = std::uint16_t(source[i + 1] << 8);
            working[i + 2] = std::uint16_t(source[i + 2] << 8);
        }
    }
    std::vector<std::shared_ptr<vltHiLoFilter>> filters;
    for (const auto& filter : vltFilter::HiLoFilters()) {
        if (!settings.isDefault(filter->name()))
            filters.push_back(filter);
    }
    if (filters.empty())
        return;
    // Only the HiLo filters read the split, so a render without them never makes it.
    splitIfNeeded();
    // The filters work word by word, so they run block by block, each block's high pass made just
    // before: the split need not keep a high pass as large as the photo.
    constexpr std::size_t blockWords = 16384;
    std::vector<std::int32_t> high(std::min(blockWords, pixelCount * 4));
    for (std::size_t start = 0; start < pixelCount * 4; start += blockWords) {
        const std::size_t count = std::min(blockWords, pixelCount * 4 - start);
        m_split->highPass(start, count, high.data());
        for (const auto& filter : filters)
            filter->processData(working + start, count / 4, high.data(), m_split->low() + start, settings);
    }
}

void vltPipeline::convertIfNeeded(const vltFilterSettings& settings) {
    m_lookup.resetToIdentity();
    bool needsToConvertRGB = false;
    for (const auto& filter : vltFilter::RGBFilters()) {
        if (!settings.isDefault(filter->name())) {
            filter->processFloatLookup(m_lookup, settings);
            needsToConvertRGB = true;
        }
    }
    std::optional<floatLookups> wanted;
    if (needsToConvertRGB)
        wanted = m_lookup;
    if (m_currentImage && wanted == m_convertedLookup)
        return;

    auto buffer = vlContext::contextWithSize(m_source->size());
    std::size_t pixelCount = std::size_t(buffer->width()) * std::size_t(buffer->height());
    const std::uint16_t* working = m_hilo->data16();
    std::uint8_t* output = buffer->data();
    if (wanted) {
        auto reds = byteTable(m_lookup.reds), greens = byteTable(m_lookup.greens),
             blues = byteTable(m_lookup.blues);
        for (std::size_t i = 0; i < pixelCount * 4; i += 4) {
            output[i] = reds[working[i] >> 8];
            output[i + 1] = greens[working[i + 1] >> 8];
            output[i + 2] = blues[working[i + 2] >> 8];
        }
    } else {
        for (std::size_t i = 0; i < pixelCount * 4; i += 4) {
            output[i] = std::uint8_t(working[i] >> 8);
            output[i + 1] = std::uint8_t(working[i + 1] >> 8);
            output[i + 2] = std::uint8_t(working[i + 2] >> 8);
        }
    }
    m_convertedLookup = wanted;
    m_currentImage = buffer->image();
    ++m_conversions;
}

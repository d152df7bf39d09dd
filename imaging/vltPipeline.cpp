#include "imaging/vltPipeline.h"

#include "imaging/vlContext.h"
#include "imaging/vltContextImage.h"
#include "imaging/vltFilterPass.h"
#include "imaging/vltHiLoFilter.h"
#include "imaging/vltHighLowSplit.h"
#include "imaging/vltRGBFilter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkQueue.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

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
    double scale = item ? item->displayScale() : 1;
    setSource(item ? item->displayCroppedImage() : nullptr, scale);
}

void vltPipeline::setItem(const std::shared_ptr<vltEditableItem>& item, kit::Size size) {
    m_item = item;
    if (auto delegate = std::dynamic_pointer_cast<vltPipelineDelegate>(item))
        m_delegate = delegate;
    setSource(item ? item->imageCroppedToSize(size) : nullptr, 1);
}

void vltPipeline::setSource(kit::ImagePtr source, double scale) {
    m_scale = scale;
    int spacing = std::max(1, int(std::lround(scale)));
    kit::WorkQueue::shared().submit([self = shared_from_this(), source = std::move(source), spacing] {
        self->m_source = source;
        self->m_splitSpacing = spacing;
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
        m_split = std::make_unique<vltHighLowSplit>(m_source, m_splitSpacing);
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
    const vltFilterPass pass(settings);
    processHiLoIfNeeded(settings, pass);
    convertIfNeeded(pass);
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

void vltPipeline::processHiLoIfNeeded(const vltFilterSettings& settings, const vltFilterPass& pass) {
    if (m_hilo && !hiLoValuesChanged(settings))
        return;
    m_hiLoSettings = settings;
    m_currentImage.reset();
    ++m_hiLoPasses;
    // The working image keeps its 8.8 levels; the conversion reads their high bytes.
    if (!m_hilo)
        m_hilo = vlContext::sixteenBitContextWithSize(m_source->size());
    // Only the HiLo filters read the split, so a render without them never makes it.
    if (pass.needsSplit())
        splitIfNeeded();
    pass.processHiLo(m_source->pixels(), m_split.get(), m_hilo->data16(),
                     std::size_t(m_hilo->width()) * std::size_t(m_hilo->height()));
}

void vltPipeline::convertIfNeeded(const vltFilterPass& pass) {
    if (m_currentImage && pass.lookup() == m_convertedLookup)
        return;
    auto buffer = vlContext::contextWithSize(m_source->size());
    pass.convert(m_hilo->data16(), buffer->data(),
                 std::size_t(buffer->width()) * std::size_t(buffer->height()));
    m_convertedLookup = pass.lookup();
    m_currentImage = buffer->image();
    ++m_conversions;
}

#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vltPipeline.h"
#include "kit/foundation/RunLoop.h"
#include "tests/imaging/FakeEditableItem.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>

using testing_support::pixelAt;

namespace {

// A photo with a picture, whose preset changes start renders as the library's item does, and which
// keeps what its pipeline hands it.
class PictureItem : public testing_support::FakeEditableItem, public vltPipelineDelegate {
public:
    explicit PictureItem(kit::ImagePtr picture) : m_picture(std::move(picture)) {}

    kit::ImagePtr croppedImage() override { return m_picture; }
    kit::ImagePtr imageCroppedToSize(kit::Size) override { return m_picture; }
    void update() override {
        FakeEditableItem::update();
        if (m_pipeline)
            m_pipeline->beginProcessing();
    }
    void pipelineFinishedRendering(vltPipeline& pipeline) override {
        finished.push_back(&pipeline);
        rendered.push_back(pipeline.processedImage());
    }

    void attach(std::shared_ptr<vltPipeline> pipeline) { m_pipeline = std::move(pipeline); }

    std::vector<vltPipeline*> finished;
    std::vector<kit::ImagePtr> rendered;

private:
    kit::ImagePtr m_picture;
    std::shared_ptr<vltPipeline> m_pipeline;
};

struct Rig {
    std::shared_ptr<PictureItem> item;
    std::shared_ptr<vltPipeline> pipeline;
};

Rig makeRig(kit::ImagePtr picture) {
    Rig rig{std::make_shared<PictureItem>(std::move(picture)), vltPipeline::pipeline()};
    rig.pipeline->setItem(rig.item);
    rig.item->attach(rig.pipeline);
    return rig;
}

void waitForRenders(PictureItem& item, std::size_t count) {
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return item.rendered.size() >= count; }, 30));
}

} // namespace

TEST(Pipeline, DefaultPresetsRenderTheSourceUnchanged) {
    auto source = testing_support::makeCoordinateImage(240, 180);
    auto rig = makeRig(source);
    auto image = rig.pipeline->forcedProcessedImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), source->size());
    for (int y = 0; y < 180; y += 7)
        for (int x = 0; x < 240; x += 5)
            ASSERT_EQ(image->rgbAt(x, y), source->rgbAt(x, y)) << x << "," << y;
}

TEST(Pipeline, PresetChangeWhileIdleShowsInTheNextRender) {
    auto rig = makeRig(testing_support::makeCoordinateImage(64, 64));
    rig.pipeline->forcedProcessedImage();
    // Contrast 0 maps every level to 0.5, which converts to 128.
    rig.item->presetForFilter("Contrast")->setValueForKey(0, "contrast");
    waitForRenders(*rig.item, 1);
    auto image = rig.item->rendered.back();
    EXPECT_EQ(image->rgbAt(0, 0), 0x808080u);
    EXPECT_EQ(image->rgbAt(63, 63), 0x808080u);
}

TEST(Pipeline, RgbChangesKeepTheSplitAndTheHiLoStage) {
    auto rig = makeRig(testing_support::makeCoordinateImage(80, 60));
    rig.item->presetForFilter("Focus")->setValueForKey(1.5, "focus");
    waitForRenders(*rig.item, 1);
    auto before = rig.pipeline->stageCounts();
    EXPECT_EQ(before.splits, 1);

    rig.item->presetForFilter("Contrast")->setValueForKey(1.2f, "contrast");
    waitForRenders(*rig.item, 2);
    auto afterRgb = rig.pipeline->stageCounts();
    EXPECT_EQ(afterRgb.splits, 1);
    EXPECT_EQ(afterRgb.hiLoPasses, before.hiLoPasses);
    EXPECT_EQ(afterRgb.conversions, before.conversions + 1);

    rig.item->presetForFilter("Focus")->setValueForKey(0.5, "focus");
    waitForRenders(*rig.item, 3);
    auto afterHiLo = rig.pipeline->stageCounts();
    EXPECT_EQ(afterHiLo.splits, 1);
    EXPECT_EQ(afterHiLo.hiLoPasses, before.hiLoPasses + 1);
}

TEST(Pipeline, TheSplitIsMadeOnlyForHiLoFilters) {
    auto rig = makeRig(testing_support::makeCoordinateImage(80, 60));
    rig.item->presetForFilter("Contrast")->setValueForKey(1.2f, "contrast");
    waitForRenders(*rig.item, 1);
    EXPECT_EQ(rig.pipeline->stageCounts().splits, 0);
    rig.pipeline->generateHiLoIfNeeded();
    rig.pipeline->forcedProcessedImage();
    EXPECT_EQ(rig.pipeline->stageCounts().splits, 1);
}

TEST(Pipeline, RequestsDuringAPassLeadToExactlyOneMore) {
    auto rig = makeRig(testing_support::makeCoordinateImage(120, 90));
    for (int i = 0; i < 10; ++i)
        rig.pipeline->beginProcessing();
    waitForRenders(*rig.item, 2);
    // Anything more would arrive within these turns of the loop.
    kit::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(rig.item->rendered.size(), 2u);
    EXPECT_FALSE(rig.pipeline->isRendering());
}

TEST(Pipeline, TwoPipelinesReportOnlyToTheirOwnDelegates) {
    auto first = makeRig(testing_support::makeSolidImage(50, 40, 0x102030));
    auto second = makeRig(testing_support::makeSolidImage(30, 20, 0xa0b0c0));
    first.pipeline->beginProcessing();
    second.pipeline->beginProcessing();
    waitForRenders(*first.item, 1);
    waitForRenders(*second.item, 1);
    ASSERT_EQ(first.item->finished, std::vector<vltPipeline*>{first.pipeline.get()});
    ASSERT_EQ(second.item->finished, std::vector<vltPipeline*>{second.pipeline.get()});
    EXPECT_EQ(first.item->rendered[0]->rgbAt(5, 5), 0x102030u);
    EXPECT_EQ(second.item->rendered[0]->rgbAt(5, 5), 0xa0b0c0u);
}

TEST(Pipeline, WithoutASourceAPassEndsWithoutOutput) {
    auto rig = makeRig(nullptr);
    rig.pipeline->beginProcessing();
    kit::RunLoop::main().runUntil([&] { return !rig.pipeline->isRendering(); }, 30);
    EXPECT_FALSE(rig.pipeline->isRendering());
    EXPECT_TRUE(rig.item->rendered.empty());
    EXPECT_EQ(rig.pipeline->forcedProcessedImage(), nullptr);
}

TEST(Pipeline, CurvesInvertTheImage) {
    auto source = testing_support::makeCoordinateImage(100, 100);
    auto rig = makeRig(source);
    auto curves = rig.item->presetForFilter("Curves");
    auto value = std::dynamic_pointer_cast<vlPresetCurvesValue>(curves->presetValueForKey("curves"));
    ASSERT_TRUE(value);
    kit::PlistDictionary inverted{{"In Values", kit::PlistArray{0.0, 1.0}},
                                  {"Out Values", kit::PlistArray{1.0, 0.0}}};
    value->setPropertyList(&inverted);
    curves->didChange();
    waitForRenders(*rig.item, 1);
    auto image = rig.item->rendered.back();
    auto original = pixelAt(*source, 50, 50), result = pixelAt(*image, 50, 50);
    EXPECT_EQ(result.red, 255 - original.red);
    EXPECT_EQ(result.green, 255 - original.green);
}

TEST(Pipeline, ACurveWithPointsTooCloseToSolveRendersOnceAndNotBlack) {
    auto source = testing_support::makeCoordinateImage(64, 64);
    auto rig = makeRig(source);
    auto curves = rig.item->presetForFilter("Curves");
    auto value = std::dynamic_pointer_cast<vlPresetCurvesValue>(curves->presetValueForKey("curves"));
    ASSERT_TRUE(value);
    // Found by fuzzing: a spike 1e-40 wide overflowed the single-precision spline into NaN.
    kit::PlistDictionary spike{{"In Values", kit::PlistArray{0.0, 1e-40, 1.0}},
                               {"Out Values", kit::PlistArray{0.0, 1.0, 0.0}}};
    value->setPropertyList(&spike);
    auto first = rig.pipeline->forcedProcessedImage();
    ASSERT_TRUE(first);
    int conversions = rig.pipeline->stageCounts().conversions;
    auto second = rig.pipeline->forcedProcessedImage();
    EXPECT_EQ(rig.pipeline->stageCounts().conversions, conversions) << "the same curve converted again";
    EXPECT_EQ(second, first);
    // The spike becomes one knot at (0, 0.5): the curve falls straight from half to black.
    auto original = pixelAt(*source, 10, 10), result = pixelAt(*first, 10, 10);
    EXPECT_NEAR(result.red, 0.5 * (255 - original.red), 1.0);
    EXPECT_NEAR(result.green, 0.5 * (255 - original.green), 1.0);
}

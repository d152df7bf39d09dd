// Rendering an edited photo with every filter away from its defaults. One pass of the pipeline after a
// tone change (only the conversion runs) and after a neighbourhood change (the HiLo filters and the
// conversion run), at the edit screen's 240 x 256 and at 1000 x 1000; the yardstick is one memcpy of
// the pass's 16-bit working buffer in the same run. The same binary also renders the export the way
// libvips would, as a process of its own, for render.sh to time against `velarin export`.
//
//   render_benchmark PHOTO.jpg [benchmark options]              times the passes
//   render_benchmark --vips-export PHOTO.jpg OUT.jpg [--full]   one export with libvips
//   render_benchmark --tone-table TABLE.pgm                       the export's tones, for the vips command

#include "imaging/vlPreset.h"
#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vltFilter.h"
#include "imaging/vltPipeline.h"
#include "kit/foundation/Files.h"
#include "library/vltItem.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <vips/vips.h>

namespace {

// A photo whose preset changes start no render of their own: the library's item would queue a pass of
// its own pipeline on every change, on the same worker as the pass being timed. Its pictures are the
// library item's.
class EditedPhoto : public vltEditableItem, public std::enable_shared_from_this<EditedPhoto> {
public:
    explicit EditedPhoto(vltItemPtr photo) : m_photo(std::move(photo)) {}

    std::shared_ptr<vlPreset> presetForFilter(const std::string& filterName) override {
        if (auto found = m_presets.find(filterName); found != m_presets.end())
            return found->second;
        auto filter = vltFilter::filterNamed(filterName);
        if (!filter)
            return nullptr;
        auto preset = filter->preset();
        preset->setItem(weak_from_this());
        m_presets[filterName] = preset;
        return preset;
    }
    void update() override {}
    kit::ImagePtr croppedImage() override { return m_photo->croppedImage(); }
    kit::ImagePtr imageCroppedToSize(kit::Size box) override { return m_photo->imageCroppedToSize(box); }

private:
    vltItemPtr m_photo;
    std::map<std::string, std::shared_ptr<vlPreset>> m_presets;
};

std::string makeScratchFolder() {
    std::string pattern = "/tmp/velarin-bench-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "render_benchmark: %s\n", message.c_str());
    std::exit(1);
}

void editEveryFilter(vltEditableItem& photo) {
    struct Setting {
        const char* filter;
        const char* key;
        float value;
    };
    static const Setting settings[] = {
        {"Focus", "focus", 1.5f},
        {"Noise Reduction", "threshold", 0.3f},
        {"Shadows & Highlights", "shadows", 0.4f},
        {"Shadows & Highlights", "highlights", 0.3f},
        {"White Balance", "temperature", 0.2f},
        {"White Balance", "tint", -0.1f},
        {"Contrast", "contrast", 1.1f},
        {"Contrast", "brightness", 0.05f},
        {"Color Balance", "red", 0.1f},
        {"Color Balance", "green", -0.05f},
        {"Color Balance", "blue", 0.05f},
    };
    for (const Setting& setting : settings) {
        auto preset = photo.presetForFilter(setting.filter);
        if (!preset)
            fail(std::string("no filter named ") + setting.filter);
        preset->setValueForKey(setting.value, setting.key);
    }
    auto curves = photo.presetForFilter("Curves");
    auto curve = curves ? std::dynamic_pointer_cast<vlPresetCurvesValue>(curves->presetValueForKey("curves"))
                        : nullptr;
    if (!curve)
        fail("no curve in the Curves filter");
    kit::PlistDictionary lifted{{"In Values", kit::PlistArray{0.0, 0.5, 1.0}},
                                {"Out Values", kit::PlistArray{0.0, 0.6, 1.0}}};
    curve->setPropertyList(&lifted);
    curves->didChange();
    for (const auto& [name, filter] : vltFilter::filters())
        if (photo.presetForFilter(name)->isDefault())
            fail("the preset of " + name + " is still at its defaults");
}

/// Moves the value between two settings, so that every pass has something new to render.
void nudge(vlPreset& preset, const char* key, float one, float other) {
    preset.setValueForKey(preset.valueForKey(key) == one ? other : one, key);
}

struct Rendering {
    std::shared_ptr<EditedPhoto> photo;
    std::shared_ptr<vltPipeline> pipeline;
    kit::Size size;
};

/// A pipeline over the photo at the box (nothing: the edit screen's), with every filter on and its
/// stages made. Each has presets of its own, so that changes for one leave the other's stages current.
Rendering makeRendering(const vltItemPtr& imported, std::optional<kit::Size> box) {
    Rendering rendering{std::make_shared<EditedPhoto>(imported), vltPipeline::pipeline(), {}};
    editEveryFilter(*rendering.photo);
    if (box)
        rendering.pipeline->setItem(rendering.photo, *box);
    else
        rendering.pipeline->setItem(rendering.photo);
    auto image = rendering.pipeline->forcedProcessedImage();
    if (!image)
        fail("the first pass rendered nothing");
    rendering.size = image->size();
    return rendering;
}

void checkStages(benchmark::State& state, const vltPipeline::StageCounts& before,
                 const vltPipeline::StageCounts& after, bool hiLo) {
    auto passes = int(state.iterations());
    bool right = after.splits == before.splits && after.conversions - before.conversions == passes &&
                 after.hiLoPasses - before.hiLoPasses == (hiLo ? passes : 0);
    if (!right)
        state.SkipWithError("the pass did not run the stages it should have");
}

void tonePass(benchmark::State& state, const Rendering& rendering) {
    auto contrast = rendering.photo->presetForFilter("Contrast");
    auto before = rendering.pipeline->stageCounts();
    for (auto _ : state) {
        nudge(*contrast, "contrast", 1.1f, 1.15f);
        benchmark::DoNotOptimize(rendering.pipeline->forcedProcessedImage());
    }
    checkStages(state, before, rendering.pipeline->stageCounts(), false);
}

void neighbourhoodPass(benchmark::State& state, const Rendering& rendering) {
    auto focus = rendering.photo->presetForFilter("Focus");
    auto before = rendering.pipeline->stageCounts();
    for (auto _ : state) {
        nudge(*focus, "focus", 1.5f, 1.6f);
        benchmark::DoNotOptimize(rendering.pipeline->forcedProcessedImage());
    }
    checkStages(state, before, rendering.pipeline->stageCounts(), true);
}

// Four 16-bit words per pixel, as the pipeline's working buffer holds them.
void copyWorkingBuffer(benchmark::State& state, kit::Size size) {
    std::size_t bytes = std::size_t(size.width) * std::size_t(size.height) * 4 * sizeof(std::uint16_t);
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
}

void registerRenderings(const std::vector<Rendering>& renderings) {
    for (const Rendering& rendering : renderings) {
        std::string size =
            std::to_string(int(rendering.size.width)) + "x" + std::to_string(int(rendering.size.height));
        // The pass runs on the rendering worker, so only wall-clock time tells its cost.
        benchmark::RegisterBenchmark(("tonePass/" + size).c_str(), tonePass, rendering)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("neighbourhoodPass/" + size).c_str(), neighbourhoodPass, rendering)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("memcpy16/" + size).c_str(), copyWorkingBuffer, rendering.size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// The tones `velarin export` is asked for in render.sh (Contrast.contrast=1.1 and the curve
// 0:0,0.5:0.6,1:1) as one table, which is how libvips applies tones.
std::vector<unsigned char> exportToneTable() {
    std::vector<unsigned char> table(256);
    for (int level = 0; level < 256; ++level) {
        double value = std::clamp((level / 255.0 - 0.5) * 1.1 + 0.5, 0.0, 1.0);
        value = value < 0.5 ? value * 1.2 : 0.6 + (value - 0.5) * 0.8;
        table[level] = static_cast<unsigned char>(std::lround(value * 255.0));
    }
    return table;
}

/// Sharpens (as Focus does), applies the tones and writes quality 75, at 1000 x 1000 with
/// shrink-on-load or at full size streamed.
void exportWithVips(const char* photo, const char* out, bool fullSize) {
    VipsImage* source = nullptr;
    if (fullSize)
        source = vips_image_new_from_file(photo, "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    else if (vips_thumbnail(photo, &source, 1000, "height", 1000, nullptr))
        source = nullptr;
    auto table = exportToneTable();
    VipsImage* tones =
        vips_image_new_from_memory_copy(table.data(), table.size(), 256, 1, 1, VIPS_FORMAT_UCHAR);
    VipsImage *sharpened = nullptr, *toned = nullptr;
    if (!source || !tones || vips_sharpen(source, &sharpened, "sigma", 2.0, nullptr) ||
        vips_maplut(sharpened, &toned, tones, nullptr) || vips_jpegsave(toned, out, "Q", 75, nullptr))
        vips_error_exit("export");
    g_object_unref(toned);
    g_object_unref(sharpened);
    g_object_unref(tones);
    g_object_unref(source);
}

} // namespace

/// The tone table as a 256 x 1 greyscale PGM, which `vips maplut` reads as its table.
void writeToneTable(const char* path) {
    auto table = exportToneTable();
    std::string header = "P5\n256 1\n255\n";
    kit::Bytes pgm(header.begin(), header.end());
    pgm.insert(pgm.end(), table.begin(), table.end());
    if (!kit::writeFileAtomically(path, pgm))
        fail(std::string("cannot write ") + path);
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--tone-table") {
        writeToneTable(argv[2]);
        return 0;
    }
    if (argc >= 4 && std::string(argv[1]) == "--vips-export") {
        if (VIPS_INIT(argv[0]))
            vips_error_exit("init");
        exportWithVips(argv[2], argv[3], argc == 5 && std::string(argv[4]) == "--full");
        vips_shutdown();
        return 0;
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: render_benchmark PHOTO.jpg [benchmark options] | "
                             "--vips-export PHOTO.jpg OUT.jpg [--full]\n");
        return 2;
    }
    std::string home = makeScratchFolder();
    ::setenv("VELARIN_HOME", home.c_str(), 1);
    auto imported = vltItem::itemWithImageFile(argv[1]);
    if (!imported)
        fail(imported.error().describe());
    registerRenderings({makeRendering(imported.value(), std::nullopt),
                        makeRendering(imported.value(), kit::Size{1000, 1000})});

    argv[1] = argv[0];
    --argc;
    ++argv;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The registered runs hold the pipelines, which must go while the rendering worker still runs.
    benchmark::ClearRegisteredBenchmarks();
    (void)kit::removeTree(home);
    return 0;
}

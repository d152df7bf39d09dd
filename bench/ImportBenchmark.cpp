// Importing one large photo: the original stored, the preview, thumbnail and micro-thumbnail written.
// The peer is libvips making the same three renditions from the same file with shrink-on-load.
//
//   import_benchmark PHOTO.jpg [benchmark options]      times both
//   import_benchmark --once velarin|vips PHOTO.jpg       one import, for measuring peak memory

#include "kit/foundation/Files.h"
#include "library/vltItem.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vips/vips.h>

namespace {

std::string photoPath;

std::string makeScratchFolder() {
    std::string pattern = "/tmp/velarin-bench-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

void importWithVelarin() {
    auto item = vltItem::itemWithImageFile(photoPath);
    if (!item) {
        std::fprintf(stderr, "%s\n", item.error().describe().c_str());
        std::exit(1);
    }
}

void writeSquare(VipsImage* preview, int side, const std::string& path) {
    VipsImage* square = nullptr;
    if (vips_thumbnail_image(preview, &square, side, "height", side, "crop", VIPS_INTERESTING_CENTRE,
                             nullptr) ||
        vips_jpegsave(square, path.c_str(), "Q", 80, nullptr))
        vips_error_exit("square");
    g_object_unref(square);
}

void importWithVips(const std::string& folder) {
    VipsImage* streamed = nullptr;
    if (vips_thumbnail(photoPath.c_str(), &streamed, 240, "height", 256, nullptr))
        vips_error_exit("preview");
    // The preview is read three times, so it is made once in memory.
    VipsImage* preview = vips_image_copy_memory(streamed);
    g_object_unref(streamed);
    if (!preview || vips_jpegsave(preview, (folder + "/preview.jpg").c_str(), "Q", 80, nullptr))
        vips_error_exit("preview");
    writeSquare(preview, 75, folder + "/thumb.jpg");
    writeSquare(preview, 44, folder + "/microthumb.jpg");
    g_object_unref(preview);
}

void velarinImport(benchmark::State& state) {
    for (auto _ : state)
        importWithVelarin();
}

void vipsImport(benchmark::State& state) {
    std::string folder = makeScratchFolder();
    for (auto _ : state)
        importWithVips(folder);
    (void)kit::removeTree(folder);
}

BENCHMARK(velarinImport)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(vipsImport)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv) {
    std::string home = makeScratchFolder();
    ::setenv("VELARIN_HOME", home.c_str(), 1);
    if (VIPS_INIT(argv[0]))
        vips_error_exit("init");
    // libvips would otherwise keep decoded images between runs.
    vips_cache_set_max(0);

    if (argc == 4 && std::string(argv[1]) == "--once") {
        photoPath = argv[3];
        if (std::string(argv[2]) == "vips")
            importWithVips(home);
        else
            importWithVelarin();
    } else if (argc >= 2) {
        photoPath = argv[1];
        argv[1] = argv[0];
        --argc;
        ++argv;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } else {
        std::fprintf(stderr, "usage: import_benchmark PHOTO.jpg | --once velarin|vips PHOTO.jpg\n");
        return 2;
    }
    (void)kit::removeTree(home);
    return 0;
}

/*
 * Tests a loader that decodes grid thumbnails on background threads for the rows near the visible
 * ones and reports each change through a callback. A fake Worker records every decode request and
 * can hold the first decode at a gate, so a test can move the visible rows while a decode is still
 * running. The fixture builds a loader whose decode factory returns a closure calling the Worker,
 * and whose callback logs each notice along with whether it arrived on the main thread. Tests run
 * the main loop until no cell is loading, then compare cell states by row range.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/interface/ThumbnailLoader.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using kit::ThumbnailLoader;
using Rows = ThumbnailLoader::Rows;
using State = ThumbnailLoader::State;

constexpr std::size_t columns = 4;
// 200 cells in 4 columns make 50 rows, so a range like cellsIn(0, 25) names the top half of the
// grid.
constexpr std::size_t cellCount = 200; // 50 rows
/// So cells decode within 10 rows of the screen and are kept within 25.
constexpr double rowsPerScreen = 5;

/// What the worker was asked to decode, in order, and a gate that holds the worker in its first decode
/// until the test opens it.
class Worker {
public:
    // A gated worker starts closed, so its first decode blocks until open is called; an ungated
    // worker never waits.
    explicit Worker(bool gated = false) : m_open(!gated) {}

    // Runs on a loader thread and records the index before waiting at the gate, so
    // waitForFirstDecode can return while this decode is still held. Indices in failing return an
    // error and every other index gets the shared picture.
    kit::Result<kit::PicturePtr> decode(std::size_t index) {
        std::unique_lock lock(m_mutex);
        m_decoded.push_back(index);
        m_started.notify_all();
        // m_open is never reset, so once the gate opens every later decode passes straight
        // through.
        m_opened.wait(lock, [&] { return m_open; });
        if (failing.contains(index))
            return kit::makeError("test", "cell " + std::to_string(index) + " does not decode");
        return picture;
    }

    void waitForFirstDecode() {
        std::unique_lock lock(m_mutex);
        m_started.wait(lock, [&] { return !m_decoded.empty(); });
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }
    // Returns a copy taken under the lock, because loader threads may still be appending.
    std::vector<std::size_t> decoded() {
        std::lock_guard lock(m_mutex);
        return m_decoded;
    }

    /// Set before decoding starts.
    std::set<std::size_t> failing;
    // A single 2×2 picture is returned by every successful decode, so tests can compare pointers
    // against it.
    const kit::PicturePtr picture =
        kit::Picture::draw(kit::Size{2, 2}, 1, [](cairo_t* cairo) { cairo_paint(cairo); }).value();

private:
    std::mutex m_mutex;
    std::condition_variable m_started;
    std::condition_variable m_opened;
    bool m_open;
    std::vector<std::size_t> m_decoded;
};

/// What the loader told, as it told it.
struct Heard {
    std::size_t index;
    State state;
    bool hasPicture;
    // Set by comparing the calling thread's id with the one captured when the fixture was built.
    bool onMainThread;
};

class ThumbnailLoaderTest : public layer_testing::LayerTest {
protected:
    // The closure captures the Worker by reference, so the Worker must outlive the loader and any
    // decode it has queued.
    std::unique_ptr<ThumbnailLoader> makeLoader(Worker& worker) {
        return std::make_unique<ThumbnailLoader>(
            cellCount, columns, rowsPerScreen,
            [&worker](std::size_t index) -> ThumbnailLoader::Decode {
                return [&worker, index] { return worker.decode(index); };
            },
            [this](std::size_t index, const ThumbnailLoader::Thumbnail& thumbnail) {
                heard.push_back({index, thumbnail.state, thumbnail.picture != nullptr,
                                 std::this_thread::get_id() == mainThread});
            });
    }

    /// Runs the main loop until no cell is loading, for at most ten seconds.
    static bool waitUntilLoaded(const ThumbnailLoader& loader) {
        // Callers assert on the result, so a cell stuck in loading fails the test instead of
        // hanging it.
        return kit::RunLoop::main().runUntil(
            [&] {
                for (std::size_t index = 0; index < loader.cellCount(); ++index)
                    if (loader.thumbnail(index).state == State::loading)
                        return false;
                return true;
            },
            10);
    }

    // Turns a half-open row range into cell indices: rows [2, 4) with 4 columns give cells 8
    // through 15.
    static std::set<std::size_t> cellsIn(std::size_t firstRow, std::size_t endRow) {
        std::set<std::size_t> cells;
        for (std::size_t index = firstRow * columns; index < endRow * columns; ++index)
            cells.insert(index);
        return cells;
    }
    // Scans every cell, so it suits the 200-cell grid but not the billion-cell one.
    static std::set<std::size_t> cellsIn(const ThumbnailLoader& loader, State state) {
        std::set<std::size_t> cells;
        for (std::size_t index = 0; index < loader.cellCount(); ++index)
            if (loader.thumbnail(index).state == state)
                cells.insert(index);
        return cells;
    }

    std::vector<Heard> heard;
    const std::thread::id mainThread = std::this_thread::get_id();
};

// The cases show that Rows is half-open. {3, 6} holds rows 3 and 5 but not 6. Distance is 0
// inside, end − row + 1 at or past the end (6 gives 1, 9 gives 4), and first − row above (0 gives
// 3). The empty range {0, 0} holds no row and puts row 0 at distance 1.
TEST(ThumbnailLoaderRows, MeasureTheDistanceOfARowFromThem) {
    struct Case {
        Rows rows;
        std::size_t row;
        bool contains;
        std::size_t distance;
    };
    for (const Case& test :
         {Case{{3, 6}, 3, true, 0}, Case{{3, 6}, 5, true, 0}, Case{{3, 6}, 6, false, 1},
          Case{{3, 6}, 9, false, 4}, Case{{3, 6}, 0, false, 3}, Case{{0, 0}, 0, false, 1}}) {
        SCOPED_TRACE(test.row);
        EXPECT_EQ(test.rows.contains(test.row), test.contains);
        EXPECT_EQ(test.rows.distance(test.row), test.distance);
    }
}

TEST_F(ThumbnailLoaderTest, NothingDecodesBeforeTheRowsOnScreenAreKnown) {
    Worker worker;
    auto loader = makeLoader(worker);
    // The predicate never holds, so the loop runs the full 0.1 s, which gives a decode time to
    // start if one had been queued.
    kit::RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(loader->cellCount(), cellCount);
    EXPECT_EQ(cellsIn(*loader, State::idle).size(), cellCount);
    EXPECT_TRUE(worker.decoded().empty());
}

TEST_F(ThumbnailLoaderTest, AGridOfABillionCellsHoldsOnlyTheRowsNearTheScreen) {
    Worker worker;
    const std::size_t huge = 1'000'000'000;
    ThumbnailLoader loader(
        huge, columns, rowsPerScreen,
        [&worker](std::size_t index) -> ThumbnailLoader::Decode {
            return [&worker, index] { return worker.decode(index); };
        },
        [](std::size_t, const ThumbnailLoader::Thumbnail&) {});
    // lastRow is 250,000,000, so the visible rows are the last five. Nothing lies below them, so
    // the 15 rows waited for are those five plus the ten above them.
    const std::size_t lastRow = huge / columns;
    loader.setVisibleRows({lastRow - 5, lastRow});
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return worker.decoded().size() == 15 * columns; }, 10));
    EXPECT_NE(loader.thumbnail(huge - 1).state, State::idle);
    EXPECT_EQ(loader.thumbnail(0).state, State::idle);
    std::vector<std::size_t> decoded = worker.decoded();
    EXPECT_EQ(*std::min_element(decoded.begin(), decoded.end()), (lastRow - 15) * columns)
        << "two screens up";
}

TEST_F(ThumbnailLoaderTest, DecodesTheRowsNearTheScreenNearestFirst) {
    Worker worker;
    auto loader = makeLoader(worker);
    loader->setVisibleRows({10, 15});
    // These states are read before the main loop has run, so no result has been delivered yet and
    // all 25 rows still count as loading.
    EXPECT_EQ(cellsIn(*loader, State::loading), cellsIn(0, 25)) << "two screens above and below";
    ASSERT_TRUE(waitUntilLoaded(*loader));

    std::vector<std::size_t> order = worker.decoded();
    ASSERT_EQ(order.size(), cellsIn(0, 25).size());
    // The first 20 decodes, 5 rows of 4 cells each, must be exactly the visible cells.
    EXPECT_EQ(std::set<std::size_t>(order.begin(), order.begin() + 20), cellsIn(10, 15)) << "on screen first";
    const Rows visible{10, 15};
    // Row distance never decreases along the decode order. For example, row 9 (distance 1) may not
    // come after row 20 (distance 6).
    for (std::size_t at = 1; at < order.size(); ++at)
        EXPECT_LE(visible.distance(order[at - 1] / columns), visible.distance(order[at] / columns))
            << "cell " << order[at] << " came after a farther one";

    EXPECT_EQ(cellsIn(*loader, State::ready), cellsIn(0, 25));
    EXPECT_EQ(cellsIn(*loader, State::idle), cellsIn(25, 50));
    // Cell 40 starts row 10, the first visible row.
    EXPECT_EQ(loader->thumbnail(40).picture, worker.picture);
    ASSERT_EQ(heard.size(), order.size());
    for (const Heard& told : heard) {
        EXPECT_EQ(told.state, State::ready);
        EXPECT_TRUE(told.hasPicture);
        EXPECT_TRUE(told.onMainThread);
    }
}

TEST_F(ThumbnailLoaderTest, LetsGoOfPicturesFarAwayAndDecodesThemAgainOnTheWayBack) {
    Worker worker;
    auto loader = makeLoader(worker);
    loader->setVisibleRows({0, 5});
    ASSERT_TRUE(waitUntilLoaded(*loader));
    heard.clear();

    loader->setVisibleRows({20, 25});
    ASSERT_TRUE(waitUntilLoaded(*loader));
    // With rows 20–25 visible, row 0 lies 20 rows away, within the 25 kept, so the first rows stay
    // ready while rows 15–35 are added.
    EXPECT_EQ(cellsIn(*loader, State::ready), cellsIn(0, 35)) << "what was loaded is kept five screens";
    EXPECT_TRUE(std::none_of(heard.begin(), heard.end(),
                             [](const Heard& told) { return told.state == State::idle; }));

    heard.clear();
    loader->setVisibleRows({40, 45});
    ASSERT_TRUE(waitUntilLoaded(*loader));
    // With rows 40–45 visible, row 15 lies 25 rows away and is kept, while row 14 lies 26 away and
    // is let go.
    EXPECT_EQ(cellsIn(*loader, State::ready), cellsIn(15, 50));
    EXPECT_EQ(cellsIn(*loader, State::idle), cellsIn(0, 15));
    std::set<std::size_t> letGo;
    for (const Heard& told : heard)
        if (told.state == State::idle) {
            EXPECT_FALSE(told.hasPicture);
            letGo.insert(told.index);
        }
    EXPECT_EQ(letGo, cellsIn(0, 15)) << "the owner hears of every picture let go";

    loader->setVisibleRows({0, 5});
    ASSERT_TRUE(waitUntilLoaded(*loader));
    EXPECT_EQ(loader->thumbnail(0).state, State::ready);
    std::vector<std::size_t> decoded = worker.decoded();
    // Cell 0 was decoded once on the first visit and once more on this return.
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), 0u), 2) << "decoded again";
}

TEST_F(ThumbnailLoaderTest, ADecodeStillQueuedWhenItsRowGoesOutOfReachIsDropped) {
    Worker worker(true);
    auto loader = makeLoader(worker);
    loader->setVisibleRows({0, 5});
    worker.waitForFirstDecode();
    loader->setVisibleRows({40, 45});
    // Row 29 lies 11 rows above row 40, beyond the 10-row decode reach, so rows 0–30 drop back to
    // idle as soon as setVisibleRows returns.
    EXPECT_EQ(cellsIn(*loader, State::idle), cellsIn(0, 30)) << "abandoned at once";
    worker.open();
    ASSERT_TRUE(waitUntilLoaded(*loader));

    std::vector<std::size_t> decoded = worker.decoded();
    // Cell 0 was the decode held at the gate.
    EXPECT_EQ(decoded.front(), 0u) << "the decode that was running finishes";
    EXPECT_TRUE(std::none_of(decoded.begin() + 1, decoded.end(), [](std::size_t index) {
        // 120 is the first cell of row 30, the top of the new decode reach.
        return index < 120;
    })) << "the queued decodes of the top rows never ran";
    EXPECT_EQ(cellsIn(*loader, State::idle), cellsIn(0, 30)) << "the late result is dropped";
    EXPECT_EQ(cellsIn(*loader, State::ready), cellsIn(30, 50));
}

TEST_F(ThumbnailLoaderTest, ACellThatFailsStaysFailedAndIsNotDecodedAgain) {
    Worker worker;
    worker.failing = {2, 7};
    auto loader = makeLoader(worker);
    loader->setVisibleRows({0, 5});
    ASSERT_TRUE(waitUntilLoaded(*loader));
    EXPECT_EQ(cellsIn(*loader, State::failed), (std::set<std::size_t>{2, 7}));
    EXPECT_EQ(loader->thumbnail(2).picture, nullptr);
    auto told = std::find_if(heard.begin(), heard.end(), [](const Heard& told) { return told.index == 7; });
    ASSERT_NE(told, heard.end());
    EXPECT_EQ(told->state, State::failed);
    EXPECT_FALSE(told->hasPicture);

    loader->setVisibleRows({40, 45});
    // The two calls are made without running the loop in between, and cell 2 is still not queued
    // again.
    loader->setVisibleRows({0, 5});
    ASSERT_TRUE(waitUntilLoaded(*loader));
    std::vector<std::size_t> decoded = worker.decoded();
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), 2u), 1);
    EXPECT_EQ(loader->thumbnail(7).state, State::failed);
}

TEST_F(ThumbnailLoaderTest, ALoaderDestroyedWhileDecodingTellsNothingMore) {
    Worker worker(true);
    auto loader = makeLoader(worker);
    loader->setVisibleRows({0, 5});
    worker.waitForFirstDecode();
    // Opened while the loader is going, which waits for the decode that is running.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        worker.open();
    });
    loader.reset();
    opener.join();
    kit::RunLoop::main().runUntil([] { return false; }, 0.2);
    runDueWork();
    EXPECT_TRUE(heard.empty());
    // Rows 0–15 make 60 cells. Fewer decodes than that show the loader stopped before working
    // through its queue.
    EXPECT_LT(worker.decoded().size(), cellsIn(0, 15).size()) << "the queue was dropped, not worked through";
}

} // namespace

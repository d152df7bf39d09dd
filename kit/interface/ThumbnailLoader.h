#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Picture.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kit {

class WorkQueue;

/// Loads the pictures of a grid of many cells, numbered row by row, only near the rows on screen: those
/// within two screens of them decode on a worker thread of the loader's own, nearest rows first; a
/// queued decode whose row drifts out of that reach is dropped, and pictures more than five screens
/// away are let go. So memory follows the screen, not the number of cells.
///
/// Results arrive on the main thread. The loader may be destroyed while decodes are queued or running:
/// nothing reaches it, or its callback, afterwards. Main thread only.
class ThumbnailLoader {
public:
    enum class State { idle, loading, ready, failed };

    /// What the loader has of one cell: the picture while it is ready.
    struct Thumbnail {
        State state = State::idle;
        PicturePtr picture;
    };

    /// The grid rows from first up to end.
    struct Rows {
        std::size_t first = 0, end = 0;

        bool contains(std::size_t row) const { return row >= first && row < end; }
        /// How many rows row is from these; 0 inside them.
        std::size_t distance(std::size_t row) const {
            return row < first ? first - row : row >= end ? row + 1 - end : 0;
        }
    };

    /// Decodes one cell on the worker, so it may only use what it holds itself. Reporting an error is
    /// up to it, as only it knows what it was decoding.
    using Decode = std::function<Result<PicturePtr>()>;
    /// Makes the decode of cell index, on the main thread when the cell is queued: what it needs is
    /// looked up for the cells near the screen only.
    using MakeDecode = std::function<Decode(std::size_t index)>;
    /// Hears on the main thread that a cell became ready or failed, or was let go, back to idle. It must
    /// not destroy the loader.
    using Changed = std::function<void(std::size_t index, const Thumbnail& thumbnail)>;

    /// A grid of cellCount cells, columns to a row, rowsPerScreen rows of which fill the screen. Nothing
    /// decodes before the first setVisibleRows().
    ThumbnailLoader(std::size_t cellCount, std::size_t columns, double rowsPerScreen, MakeDecode makeDecode,
                    Changed changed);
    /// Waits for a decode that is running; drops those still queued.
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    std::size_t cellCount() const { return m_cellCount; }
    /// Idle until the cell's row comes near the screen, loading while its decode is queued or running.
    const Thumbnail& thumbnail(std::size_t index) const;

    /// Follows the rows on screen: queues the cells near them that are idle, nearest first, drops queued
    /// decodes that are no longer near and lets go of pictures far away.
    void setVisibleRows(Rows visible);

private:
    struct Cell {
        Thumbnail thumbnail;
        /// Shared with the queued decode; set when the decode is no longer wanted.
        std::shared_ptr<std::atomic<bool>> abandoned;
    };

    /// visible widened by screens of rows on either side, within the grid.
    Rows around(Rows visible, double screens) const;
    void decode(std::size_t index);
    void decoded(std::size_t index, const Result<PicturePtr>& picture);
    /// Forgets a cell that is loading or ready, back to idle.
    void unload(std::size_t index);

    std::size_t m_columns;
    double m_rowsPerScreen;
    MakeDecode m_makeDecode;
    Changed m_changed;
    std::size_t m_cellCount;
    /// The cells that are not idle: those near the screen, and those that failed.
    std::unordered_map<std::size_t, Cell> m_cells;
    /// Set when the loader goes, so that work still queued or posted leaves it alone.
    std::shared_ptr<std::atomic<bool>> m_gone = std::make_shared<std::atomic<bool>>(false);
    /// Last, so that it is destroyed first, finishing its queue while everything above still exists.
    std::unique_ptr<WorkQueue> m_worker;
};

} // namespace kit

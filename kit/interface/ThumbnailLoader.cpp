#include "kit/interface/ThumbnailLoader.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkQueue.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

/// How far from the screen, in screens, cells are decoded, and how far their pictures are kept.
constexpr double decodedScreens = 2;
constexpr double keptScreens = 5;

} // namespace

ThumbnailLoader::ThumbnailLoader(std::size_t cellCount, std::size_t columns, double rowsPerScreen,
                                 Decode decode, Changed changed)
    : m_columns(std::max<std::size_t>(columns, 1)), m_rowsPerScreen(rowsPerScreen),
      m_decode(std::make_shared<const Decode>(std::move(decode))), m_changed(std::move(changed)),
      m_cells(cellCount), m_worker(std::make_unique<WorkQueue>()) {}

ThumbnailLoader::~ThumbnailLoader() {
    *m_gone = true;
}

void ThumbnailLoader::setVisibleRows(Rows visible) {
    Rows decoded = around(visible, decodedScreens);
    Rows kept = around(visible, keptScreens);
    std::vector<std::size_t> wanted;
    for (std::size_t index = 0; index < m_cells.size(); ++index) {
        std::size_t row = index / m_columns;
        State state = m_cells[index].thumbnail.state;
        // A decode left queued out of reach would hold up those the screen now needs.
        if ((state == State::loading && !decoded.contains(row)) ||
            (state == State::ready && !kept.contains(row)))
            unload(index);
        else if (state == State::idle && decoded.contains(row))
            wanted.push_back(index);
    }
    std::stable_sort(wanted.begin(), wanted.end(), [&](std::size_t a, std::size_t b) {
        return visible.distance(a / m_columns) < visible.distance(b / m_columns);
    });
    for (std::size_t index : wanted)
        decode(index);
}

ThumbnailLoader::Rows ThumbnailLoader::around(Rows visible, double screens) const {
    std::size_t rowCount = (m_cells.size() + m_columns - 1) / m_columns;
    auto margin = std::size_t(std::ceil(std::max(0.0, screens * m_rowsPerScreen)));
    return {visible.first > margin ? visible.first - margin : 0, std::min(rowCount, visible.end + margin)};
}

void ThumbnailLoader::decode(std::size_t index) {
    Cell& cell = m_cells[index];
    cell.thumbnail.state = State::loading;
    cell.abandoned = std::make_shared<std::atomic<bool>>(false);
    // The task holds its own references to what it reads, and hands back an immutable picture.
    m_worker->submit([gone = m_gone, abandoned = cell.abandoned, decode = m_decode, index, this] {
        if (*gone || *abandoned)
            return;
        Result<PicturePtr> picture = (*decode)(index);
        RunLoop::main().post([gone, abandoned, index, this, picture = std::move(picture)] {
            // Checked on the main thread, where the loader is destroyed and decodes are abandoned: while
            // not gone, the loader is alive; while not abandoned, this result is still wanted.
            if (!*gone && !*abandoned)
                decoded(index, picture);
        });
    });
}

void ThumbnailLoader::decoded(std::size_t index, const Result<PicturePtr>& picture) {
    Cell& cell = m_cells[index];
    cell.abandoned.reset();
    cell.thumbnail = picture ? Thumbnail{State::ready, picture.value()} : Thumbnail{State::failed, nullptr};
    m_changed(index, cell.thumbnail);
}

void ThumbnailLoader::unload(std::size_t index) {
    Cell& cell = m_cells[index];
    if (cell.abandoned)
        *cell.abandoned = true;
    cell = Cell{};
    m_changed(index, cell.thumbnail);
}

} // namespace kit

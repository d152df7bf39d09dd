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
                                 MakeDecode makeDecode, Changed changed)
    : m_columns(std::max<std::size_t>(columns, 1)), m_rowsPerScreen(rowsPerScreen),
      m_makeDecode(std::move(makeDecode)), m_changed(std::move(changed)), m_cellCount(cellCount),
      m_worker(std::make_unique<WorkQueue>()) {}

ThumbnailLoader::~ThumbnailLoader() {
    *m_gone = true;
}

const ThumbnailLoader::Thumbnail& ThumbnailLoader::thumbnail(std::size_t index) const {
    static const Thumbnail idle;
    auto found = m_cells.find(index);
    return found == m_cells.end() ? idle : found->second.thumbnail;
}

void ThumbnailLoader::setVisibleRows(Rows visible) {
    Rows decoded = around(visible, decodedScreens);
    Rows kept = around(visible, keptScreens);
    std::vector<std::size_t> leaving;
    for (const auto& [index, cell] : m_cells) {
        std::size_t row = index / m_columns;
        State state = cell.thumbnail.state;
        // A decode left queued out of reach would hold up those the screen now needs.
        if ((state == State::loading && !decoded.contains(row)) ||
            (state == State::ready && !kept.contains(row)))
            leaving.push_back(index);
    }
    std::sort(leaving.begin(), leaving.end());
    for (std::size_t index : leaving)
        unload(index);
    std::vector<std::size_t> wanted;
    for (std::size_t index = decoded.first * m_columns;
         index < std::min(m_cellCount, decoded.end * m_columns); ++index)
        if (!m_cells.contains(index))
            wanted.push_back(index);
    std::stable_sort(wanted.begin(), wanted.end(), [&](std::size_t a, std::size_t b) {
        return visible.distance(a / m_columns) < visible.distance(b / m_columns);
    });
    for (std::size_t index : wanted)
        decode(index);
}

ThumbnailLoader::Rows ThumbnailLoader::around(Rows visible, double screens) const {
    std::size_t rowCount = (m_cellCount + m_columns - 1) / m_columns;
    auto margin = std::size_t(std::ceil(std::max(0.0, screens * m_rowsPerScreen)));
    return {visible.first > margin ? visible.first - margin : 0, std::min(rowCount, visible.end + margin)};
}

void ThumbnailLoader::decode(std::size_t index) {
    Cell& cell = m_cells[index];
    cell.thumbnail.state = State::loading;
    cell.abandoned = std::make_shared<std::atomic<bool>>(false);
    // The task holds its own references to what it reads, and hands back an immutable picture.
    m_worker->submit([gone = m_gone, abandoned = cell.abandoned, decode = m_makeDecode(index), index, this] {
        if (*gone || *abandoned)
            return;
        Result<PicturePtr> picture = decode();
        RunLoop::main().post([gone, abandoned, index, this, picture = std::move(picture)] {
            // Checked on the main thread, where the loader is destroyed and decodes are abandoned: while
            // not gone, the loader is alive; while not abandoned, this result is still wanted.
            if (!*gone && !*abandoned)
                decoded(index, picture);
        });
    });
}

void ThumbnailLoader::decoded(std::size_t index, const Result<PicturePtr>& picture) {
    Cell& cell = m_cells.at(index);
    cell.abandoned.reset();
    cell.thumbnail = picture ? Thumbnail{State::ready, picture.value()} : Thumbnail{State::failed, nullptr};
    m_changed(index, cell.thumbnail);
}

void ThumbnailLoader::unload(std::size_t index) {
    auto found = m_cells.find(index);
    if (found->second.abandoned)
        *found->second.abandoned = true;
    m_cells.erase(found);
    m_changed(index, thumbnail(index));
}

} // namespace kit

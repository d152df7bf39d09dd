/*
 * Implements "velarin import", which adds image files to the primary album or to a named album.
 * The argument loop separates the --album option from file names, with "--" ending option parsing.
 * Each file goes through vltItem::itemWithImageFile. Files that fail are reported and skipped, and
 * the rest are added. Progress prints to a terminal only while more than one file is imported. A
 * summary on standard output ends the command.
 */
#include "app/cli/Commands.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"

#include <cstdio>
#include <unistd.h>

namespace {

vltAlbumPtr albumForImport(const std::string& name) {
    auto& controller = vltAlbumController::controller();
    // The first album not in the trash whose name matches exactly is reused. An album of that name
    // in the trash is ignored, so a new one is made instead.
    for (const auto& album : controller.albums())
        if (!album->inTrash() && album->name() == name)
            return album;
    auto album = vltAlbum::album();
    album->setName(name);
    controller.addAlbum(album);
    return album;
}

// Progress goes to a terminal only, on one line that is rewritten.
class Progress {
public:
    // Shown only for two or more files, and only when standard error is a terminal.
    explicit Progress(std::size_t total) : m_total(total), m_visible(total > 1 && ::isatty(STDERR_FILENO)) {}
    ~Progress() {
        // "\r\033[K" returns to the line start and erases it, so no progress text is left behind.
        if (m_visible)
            std::fputs("\r\033[K", stderr);
    }
    void show(std::size_t done, const std::string& file) {
        if (m_visible)
            std::fprintf(stderr, "\r\033[KImporting %zu of %zu: %s", done + 1, m_total, file.c_str());
    }

private:
    std::size_t m_total;
    bool m_visible;
};

} // namespace

int runImport(const std::vector<std::string>& arguments) {
    std::string albumName;
    std::vector<std::string> files;
    bool usable = true;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A word counts as an option only if it starts with "--" and comes before "--". Option and
        // file words may be mixed in any order.
        bool option = !optionsEnded && word.rfind("--", 0) == 0;
        if (!option)
            files.push_back(word);
        else if (word == "--")
            optionsEnded = true; // files whose names start with "--" come after it
        else if (word == "--album" && i + 1 < arguments.size() && !arguments[i + 1].empty())
            albumName = arguments[++i];
        else
            usable = false;
    }
    if (!usable || files.empty())
        return usageError("import");
    vltAlbumPtr album =
        albumName.empty() ? vltAlbumController::controller().primaryAlbum() : albumForImport(albumName);

    std::size_t imported = 0;
    Progress progress(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        progress.show(i, files[i]);
        auto item = vltItem::itemWithImageFile(files[i]);
        if (!item) {
            reportError(item.error().message);
            continue;
        }
        album->addItem(item.value());
        ++imported;
    }
    std::printf("Imported %zu of %zu photo%s into \"%s\".\n", imported, files.size(),
                files.size() == 1 ? "" : "s", album->name().c_str());
    // Any file that failed makes the status dataErrorStatus, even when the others were imported.
    return imported == files.size() ? 0 : dataErrorStatus;
}

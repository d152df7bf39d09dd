#include "app/cli/Commands.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "library/vltLibrary.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

const char* const usage = R"(Usage: velarin [--home DIR] COMMAND [ARGUMENTS]

Works on the photo library of Velarin touch, in $VELARIN_HOME, else DIR, else
~/.local/share/velarin-touch.

Commands:
  import [--album NAME] FILE...   import JPEG or PNG photos into the primary album,
                                  or into the album NAME (made when missing)
  albums                          list the albums: name, ID, flags, number of photos
  items ALBUM                     list the photos of an album (name or ID): ID, size, crop
  filters                         list every adjustable value: filter, class, position,
                                  key, start, min, max
  set ITEM FILTER.KEY=VALUE...    change a photo's values (a curve as IN:OUT,IN:OUT,...)
  reset ITEM [FILTER]             return a photo's values (or one filter's) to their defaults
  show ITEM                       print a photo's changed values and its crop
  export ITEM OUT.jpg [--size WxH|full]
                                  render a photo with its edits (default 1000x1000)
  xml FILE PATH...                read an XML reply: per path its value, truth (0/1), integer
                                  and number of matching nodes, tab-separated
  crop ITEM X,Y,W,H|none          crop a photo to fractions of its width and height, or
                                  remove its crop
  move ALBUM ITEM...              move photos into an album
  trash ITEM...                   move photos to the trash
  restore ITEM...                 put photos in the trash back into the album each came from
  empty-trash                     delete the photos in the trash for good
  delete-album ALBUM              move an album and its photos to the trash
  restore-album ALBUM             bring an album and its photos back from the trash
  check                           mend what an interrupted command left behind (every
                                  command that changes the library does this first)

Commands that change the library wait a few seconds for another program that is
changing it (Velarin touch, another velarin) and then give up with status 75;
commands that only read run alongside and never write.
)";

// sysexits: the library is held by another program; try again later.
constexpr int libraryBusyStatus = 75;

struct Command {
    int (*run)(const std::vector<std::string>&);
    bool writes;
};

/// Takes the library for a command: writers lock it (and mend it), readers promise not to write.
bool openLibrary(const std::string& name, const Command& command) {
    if (!command.writes) {
        vltLibrary::openForReading();
        return true;
    }
    auto opened = vltLibrary::openForWriting("velarin " + name);
    if (!opened)
        reportError(opened.error().message + "; try again when it has finished");
    return opened.ok();
}

} // namespace

void reportError(const std::string& message) {
    std::fprintf(stderr, "velarin: %s\n", message.c_str());
}

int main(int argc, char** argv) {
    // The library's progress lines are for the application's log; a command shows only its errors.
    kit::setLogSink([](const std::string& line) {
        if (line.rfind("ERROR: ", 0) == 0)
            std::fprintf(stderr, "%s\n", line.c_str());
    });
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() >= 2 && words[0] == "--home") {
        kit::setHomeDirectoryOverride(words[1]);
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        std::fputs(usage, words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    static const std::map<std::string, Command> commands = {{"import", {runImport, true}},
                                                            {"albums", {runAlbums, false}},
                                                            {"items", {runItems, false}},
                                                            {"filters", {runFilters, false}},
                                                            {"set", {runSet, true}},
                                                            {"reset", {runReset, true}},
                                                            {"show", {runShow, false}},
                                                            {"export", {runExport, false}},
                                                            {"xml", {runXml, false}},
                                                            {"check", {runCheck, true}},
                                                            {"crop", {runCrop, true}},
                                                            {"move", {runMove, true}},
                                                            {"trash", {runTrash, true}},
                                                            {"restore", {runRestore, true}},
                                                            {"empty-trash", {runEmptyTrash, true}},
                                                            {"delete-album", {runDeleteAlbum, true}},
                                                            {"restore-album", {runRestoreAlbum, true}}};
    auto command = commands.find(words[0]);
    if (command == commands.end()) {
        reportError("unknown command '" + words[0] + "'; see velarin --help");
        return 2;
    }
    if (!openLibrary(command->first, command->second))
        return libraryBusyStatus;
    return command->second.run(std::vector<std::string>(words.begin() + 1, words.end()));
}

/*
 * Holds the fixed table of command-line commands and formats their help from it. findCommand finds
 * a row by exact name, and the run function and writes flag in that row drive how a command is
 * dispatched. printCommandList and printCommandHelp lay out each row's synopsis and its one- or
 * two-line description. printDescription handles the indenting of description lines for both.
 * usageError builds its message from the same row, so a command's help, listing and usage text
 * always agree.
 */
#include "app/cli/Commands.h"

#include <cstdio>
#include <cstring>

namespace {

// Row order is the order printCommandList prints. The writes flag of each row decides whether
// printCommandHelp adds the note about waiting for the library. A '\n' inside a description starts
// its second line, which is indented to descriptionColumn.
const Command commands[] = {
    {"import", runImport, true, "[--album NAME] FILE...",
     "import JPEG or PNG photos into the primary album,\nor into the album NAME (made when missing)"},
    {"albums", runAlbums, false, "", "list the albums: name, ID, flags, number of photos"},
    {"items", runItems, false, "ALBUM", "list the photos of an album (name or ID): ID, size, crop"},
    {"filters", runFilters, false, "",
     "list every adjustable value: filter, class, position,\nkey, start, min, max"},
    {"set", runSet, true, "ITEM FILTER.KEY=VALUE...",
     "change a photo's values (a curve as IN:OUT,IN:OUT,...)"},
    {"reset", runReset, true, "ITEM [FILTER]", "return a photo's values (or one filter's) to their defaults"},
    {"show", runShow, false, "ITEM", "print a photo's changed values and its crop"},
    {"export", runExport, false, "ITEM OUT.jpg [--size WxH|full]",
     "render a photo with its edits (default 1000x1000)"},
    {"crop", runCrop, true, "ITEM X,Y,W,H|none",
     "crop a photo to fractions of its width and height, or\nremove its crop"},
    {"move", runMove, true, "ALBUM ITEM...", "move photos into an album"},
    {"trash", runTrash, true, "ITEM...", "move photos to the trash"},
    {"restore", runRestore, true, "ITEM...", "put photos in the trash back into the album each came from"},
    {"empty-trash", runEmptyTrash, true, "", "delete the photos in the trash for good"},
    {"delete-album", runDeleteAlbum, true, "ALBUM", "move an album and its photos to the trash"},
    {"restore-album", runRestoreAlbum, true, "ALBUM", "bring an album and its photos back from the trash"},
    {"xml", runXml, false, "FILE PATH...",
     "read an XML reply: per path its value, truth (0/1), integer\nand number of matching nodes, "
     "tab-separated"},
    {"send", runSend, true, "SERVICE ITEM...",
     "send photos to flickr, facebook or tumblr, or save them\nin the saved-photos folder (saved)"},
    {"login", runLogin, true, "SERVICE", "sign in to flickr, facebook or tumblr"},
    {"logout", runLogout, true, "SERVICE", "sign out of flickr, facebook or tumblr"},
    {"config", runConfig, true, "[KEY [VALUE]]",
     "print every setting, or one, or change one (an empty\nVALUE brings back its default)"},
    {"check", runCheck, true, "",
     "mend what an interrupted command left behind (every\ncommand that changes the library does this "
     "first)"},
};

// Descriptions in the command list start at this column. A synopsis too long to leave a gap before
// it pushes the description onto its own line.
constexpr int descriptionColumn = 34;

/// The description's lines, each after the first indented to the description column.
void printDescription(FILE* out, const char* description, int column) {
    // Walks the description one '\n'-separated piece at a time. An empty description prints
    // nothing, not even a newline.
    for (const char* line = description; *line;) {
        const char* end = std::strchr(line, '\n');
        // The last piece has no '\n', so its length runs to the terminating NUL.
        int length = end ? int(end - line) : int(std::strlen(line));
        // "%*s" with an empty string prints exactly column spaces. "%.*s" prints only this piece,
        // without the '\n'.
        std::fprintf(out, "%*s%.*s\n", column, "", length, line);
        // Steps past the piece and its '\n'. On the last piece this lands on the NUL, which ends
        // the loop.
        line += length + (end ? 1 : 0);
        // Only the first line uses the caller's column. Every later line is padded to
        // descriptionColumn, so it lines up under the first line in the list layout.
        column = descriptionColumn;
    }
}

} // namespace

const Command* findCommand(const std::string& name) {
    // A linear scan that compares the whole name exactly, so a prefix such as "imp" finds nothing.
    for (const auto& command : commands)
        if (name == command.name)
            return &command;
    return nullptr;
}

void printCommandList(FILE* out) {
    for (const auto& command : commands) {
        // The space before the arguments is left out when a command takes none, so "albums" shows
        // as "  albums" with no trailing blank.
        std::string synopsis =
            std::string("  ") + command.name + (*command.arguments ? " " : "") + command.arguments;
        std::fputs(synopsis.c_str(), out);
        // The "+ 1" keeps at least two spaces between synopsis and description. For example, "
        // albums" (8 characters) is padded by 26 to reach column 34. "  export ITEM OUT.jpg
        // [--size WxH|full]" (39 characters) ends the line, and its description starts on the next
        // one.
        if (int(synopsis.size()) + 1 >= descriptionColumn) {
            std::fputc('\n', out);
            printDescription(out, command.description, descriptionColumn);
        } else {
            // The padding is whatever remains to reach descriptionColumn, so every description
            // starts at the same column.
            printDescription(out, command.description, descriptionColumn - int(synopsis.size()));
        }
    }
}

void printCommandHelp(const Command& command) {
    std::printf("Usage: velarin %s%s%s\n\n", command.name, *command.arguments ? " " : "", command.arguments);
    // The first description line is indented by two spaces under the usage line.
    printDescription(stdout, command.description, 2);
    if (command.writes)
        std::printf("\nIt changes the library: it waits a few seconds for another program changing it,\n"
                    "then gives up with status 75.\n");
}

int usageError(const std::string& name) {
    // When the name matches no command, nothing is reported, but usageStatus is still returned.
    if (const Command* command = findCommand(name))
        reportError(std::string("usage: velarin ") + command->name + (*command->arguments ? " " : "") +
                    command->arguments + "; see velarin help " + command->name);
    return usageStatus;
}

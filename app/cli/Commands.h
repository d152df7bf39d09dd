#pragma once

#include "library/vltAlbum.h"

#include <cstdio>
#include <string>
#include <vector>

// The commands of the command-line companion. Each takes the words after its name and answers the
// process's exit status: 0 on success, 1 when something failed, and the sysexits values below where
// one fits.

/// sysexits: the command was used wrongly.
constexpr int usageStatus = 64;
/// sysexits: the input data was not what it should be (a file that is not a photo, malformed XML).
constexpr int dataErrorStatus = 65;
/// sysexits: the library is held by another program; try again later.
constexpr int libraryBusyStatus = 75;

int runImport(const std::vector<std::string>& arguments);
int runAlbums(const std::vector<std::string>& arguments);
int runItems(const std::vector<std::string>& arguments);
int runXml(const std::vector<std::string>& arguments);
int runFilters(const std::vector<std::string>& arguments);
int runSet(const std::vector<std::string>& arguments);
int runReset(const std::vector<std::string>& arguments);
int runShow(const std::vector<std::string>& arguments);
int runExport(const std::vector<std::string>& arguments);
int runCheck(const std::vector<std::string>& arguments);
int runConfig(const std::vector<std::string>& arguments);
int runLogin(const std::vector<std::string>& arguments);
int runLogout(const std::vector<std::string>& arguments);
int runSend(const std::vector<std::string>& arguments);

int runCrop(const std::vector<std::string>& arguments);
int runMove(const std::vector<std::string>& arguments);
int runTrash(const std::vector<std::string>& arguments);
int runRestore(const std::vector<std::string>& arguments);
int runEmptyTrash(const std::vector<std::string>& arguments);
int runDeleteAlbum(const std::vector<std::string>& arguments);
int runRestoreAlbum(const std::vector<std::string>& arguments);

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>&);
    /// Whether it changes the library, and so must hold it alone.
    bool writes;
    const char* arguments;
    /// One or two lines.
    const char* description;
};

/// The command of that name, or nullptr.
const Command* findCommand(const std::string& name);
/// "  name ARGUMENTS   description" for every command.
void printCommandList(FILE* out);
/// The usage and description of one command, on standard output.
void printCommandHelp(const Command& command);
/// Reports the command's usage with a pointer to its help; answers usageStatus.
int usageError(const std::string& name);

/// Writes "velarin: message" to standard error.
void reportError(const std::string& message);

/// The stored photo with that ID; reports the error and answers nothing when there is none.
vltItemPtr itemNamed(const std::string& ID);
/// The album (or the trash) with that name or ID; reports the error and answers nothing when there
/// is none.
vltAlbumPtr albumNamed(const std::string& nameOrID);

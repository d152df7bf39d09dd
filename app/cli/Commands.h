#pragma once

#include "library/vltAlbum.h"

#include <string>
#include <vector>

// The commands of the command-line companion. Each takes the words after its name and answers the
// process's exit status: 0 on success, 1 when something failed, 2 for a usage error.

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

int runCrop(const std::vector<std::string>& arguments);
int runMove(const std::vector<std::string>& arguments);
int runTrash(const std::vector<std::string>& arguments);
int runRestore(const std::vector<std::string>& arguments);
int runEmptyTrash(const std::vector<std::string>& arguments);
int runDeleteAlbum(const std::vector<std::string>& arguments);
int runRestoreAlbum(const std::vector<std::string>& arguments);

/// Writes "velarin: message" to standard error.
void reportError(const std::string& message);

/// The stored photo with that ID; reports the error and answers nothing when there is none.
vltItemPtr itemNamed(const std::string& ID);
/// The album (or the trash) with that name or ID; reports the error and answers nothing when there
/// is none.
vltAlbumPtr albumNamed(const std::string& nameOrID);

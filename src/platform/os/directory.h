// Listing a folder.
#pragma once

#include <string>
#include <vector>

// Gives the paths of the folder's regular files, also of those behind links, sorted by name. Returns 0 or the errno.
int OsListFiles(const std::string& folder, std::vector<std::string>& paths);

// Also for a link to one.
bool OsIsDirectory(const std::string& path);

// The system's wording of an errno value.
std::string OsErrorText(int error);

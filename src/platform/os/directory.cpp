/*
 * Uses the error_code forms of std::filesystem, so that a failed lookup comes back as a value and
 * not as an exception.
 */
#include "platform/os/directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

int OsListFiles(const std::string& folder, std::vector<std::string>& paths) {
  paths.clear();
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    // Kept apart from the loop's own code, so an entry that cannot be examined is skipped without
    // ending the listing.
    std::error_code unreadable;
    if (entry->is_regular_file(unreadable)) paths.push_back(entry->path());
  }
  std::sort(paths.begin(), paths.end());
  return error.value();
}

bool OsIsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::string OsErrorText(int error) { return std::generic_category().message(error); }

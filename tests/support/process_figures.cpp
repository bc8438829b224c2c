/*
 * Takes a process's figures from its folder under /proc, and its processor time from its CPU
 * clock. Thread and descriptor counts are the numbers of entries in the task and fd folders.
 */
#include "support/process_figures.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

std::string ProcPath(int process, const char* name) { return "/proc/" + std::to_string(process) + "/" + name; }

// The `{}` is the end iterator. Counting this process's own descriptors includes the one that is
// open to read the folder.
size_t EntriesOf(const std::string& folder) { return std::distance(std::filesystem::directory_iterator(folder), {}); }

std::string ThreadName(const std::filesystem::path& task) {
  std::string name;
  std::getline(std::ifstream(task / "comm"), name);
  return name;
}

}  // namespace

size_t ThreadCount(int process) { return EntriesOf(ProcPath(process, "task")); }

size_t DescriptorCount(int process) { return EntriesOf(ProcPath(process, "fd")); }

long ResidentKb(int process) {
  long pages = 0;
  long residentPages = 0;
  std::ifstream(ProcPath(process, "statm")) >> pages >> residentPages;
  // statm counts in pages: with pages of 4096 bytes, 250 resident pages give 250 * 4 = 1000.
  return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

std::chrono::nanoseconds ProcessorTime(int process) {
  clockid_t clock{};
  timespec time{};
  // Without a clock for the process, `time` stays zero and so does the result.
  if (clock_getcpuclockid(process, &clock) == 0) clock_gettime(clock, &time);
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

std::map<std::string, uint64_t> ThreadSleeps(int process) {
  constexpr std::string_view kSleepsField = "voluntary_ctxt_switches:";
  const std::string folder = ProcPath(process, "task");
  const std::string mainName = ThreadName(std::filesystem::path(folder) / std::to_string(process));
  std::map<std::string, uint64_t> sleeps;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = ThreadName(task.path());
    // A thread that the program never named, as a sanitizer's runtime starts, keeps the name of the main thread.
    if (name == mainName && task.path().filename() != std::to_string(process)) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      // The name must begin the line, else "nonvoluntary_ctxt_switches:" would match too. Threads
      // that share a name are added up.
      if (line.starts_with(kSleepsField)) sleeps[name] += std::stoull(line.substr(kSleepsField.size()));
    }
  }
  return sleeps;
}

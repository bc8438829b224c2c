// Another program that a test runs: a real peer, or the example host. It never outlives this object or this process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/wait.h"

// A file that the build puts at the top of its folder, such as "phone".
std::string BuiltFile(std::string_view name);

// Whether something listens on that loopback port. These two leave no trace at the listener.
bool IsUdpPortOpen(uint16_t port);
bool IsTcpPortOpen(uint16_t port);

class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::string& Path() const { return path_; }
  // Returns the file's path.
  std::string Write(const std::string& name, std::string_view contents) const;

 private:
  std::string path_;
};

class ChildProcess {
 public:
  // `environment` adds "NAME=value" entries. Standard output and error are gathered together.
  explicit ChildProcess(std::vector<std::string> arguments, const std::vector<std::string>& environment = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  int Id() const { return id_; }
  void WriteLine(std::string_view line);
  void CloseInput();
  std::string Output() const;

  // Waits for the next line that begins so, after the line that the last such call found. Empty when none came.
  std::string AwaitLine(std::string_view beginning, std::chrono::milliseconds limit = kPatience);

  bool HasExited();
  // The exit code; -1 while it runs on, or when a signal ended it.
  int AwaitExit(std::chrono::milliseconds limit = kPatience);
  void Signal(int signal);
  // Also ends the processes that it started.
  void Kill();

 private:
  int id_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
  size_t linesReadUpTo_ = 0;
};

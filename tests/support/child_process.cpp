/*
 * Starts programs for tests, gathers their output and ends them, with helpers for loopback ports
 * and temporary folders. A ChildProcess leads its own process group and writes to a memory file,
 * which Output rereads from the start and AwaitLine searches from where its last match ended.
 * HasExited only peeks at the exit status; Kill does the reaping, and the destructor calls it.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/util/format.h"
#include "platform/util/text.h"

namespace {

bool IsInSocketTable(const char* table, uint16_t port, const char* state) {
  // The row must show the port in hex, an all-zero remote address and the given state: port 5060
  // is sought as ":13C4 00000000:0000" and then the state.
  const std::string wanted = FormatText(":%04X 00000000:0000 %s ", port, state);
  std::ifstream file(table);
  for (std::string row; std::getline(file, row);) {
    if (ContainsText(row, wanted)) return true;
  }
  return false;
}

// The pointers borrow from `texts`, which must stay alive and unchanged until exec. The closing
// null marks the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string BuiltFile(std::string_view name) {
  // Drops the executable's name and then its folder: from /build/tests/unit, "phone" becomes
  // /build/phone.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / name;
}

bool IsUdpPortOpen(uint16_t port) { return IsInSocketTable("/proc/net/udp", port, "07"); }

bool IsTcpPortOpen(uint16_t port) { return IsInSocketTable("/proc/net/tcp", port, "0A"); }

TemporaryFolder::TemporaryFolder() : path_(std::filesystem::temp_directory_path() / "ucsip-XXXXXX") {
  if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("cannot make " + path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::Write(const std::string& name, std::string_view contents) const {
  std::string path = path_ + "/" + name;
  std::ofstream(path) << contents;
  return path;
}

ChildProcess::ChildProcess(std::vector<std::string> arguments, const std::vector<std::string>& environment) {
  // The caller's entries come first, so they win over inherited ones in a program that takes the
  // first match, as getenv does.
  std::vector<std::string> variables = environment;
  for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
  const std::vector<char*> argv = Pointers(arguments);
  const std::vector<char*> envp = Pointers(variables);
  const std::string inSbin = "/usr/sbin/" + arguments[0];  // Seldom on an ordinary user's path.

  // The output goes to a file in memory, so the child never waits for a reader.
  output_ = memfd_create("child-output", MFD_CLOEXEC);
  fcntl(output_, F_SETFL, O_APPEND);
  int inputEnds[2];
  // A socket pair, unlike a pipe, lets WriteLine use send with MSG_NOSIGNAL.
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputEnds);

  id_ = fork();
  if (id_ == 0) {
    // Parent and child both set the group, so it exists whichever runs first. Kill depends on it.
    setpgid(0, 0);
    // Linux sends this signal when the thread that forked ends, so that thread must outlast the
    // child's use.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(inputEnds[0], STDIN_FILENO);
    dup2(output_, STDOUT_FILENO);
    dup2(output_, STDERR_FILENO);
    execvpe(argv[0], argv.data(), envp.data());
    execve(inSbin.c_str(), argv.data(), envp.data());
    // Reached only if both exec calls failed. _exit skips the exit handlers and buffers copied
    // from the parent.
    _exit(EXIT_FAILURE);
  }
  if (id_ < 0) throw std::runtime_error("cannot start " + arguments[0]);
  setpgid(id_, id_);
  close(inputEnds[0]);
  input_ = inputEnds[1];
}

ChildProcess::~ChildProcess() {
  Kill();
  close(output_);
}

void ChildProcess::WriteLine(std::string_view line) {
  const std::string text = std::string(line) + "\n";
  send(input_, text.data(), text.size(), MSG_NOSIGNAL);
}

void ChildProcess::CloseInput() {
  if (input_ >= 0) close(std::exchange(input_, -1));
}

std::string ChildProcess::Output() const {
  std::string text;
  char buffer[65536];
  // The child shares this descriptor's offset, so the read names its own position.
  for (ssize_t n; (n = pread(output_, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;)
    text.append(buffer, n);
  return text;
}

std::string ChildProcess::AwaitLine(std::string_view beginning, std::chrono::milliseconds limit) {
  std::string found;
  size_t start = linesReadUpTo_;
  WaitUntil(
      [&] {
        // Exit is checked before the output is read, so whatever the child wrote before it exited
        // is searched before giving up.
        const bool over = HasExited();
        const std::string output = Output();
        for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
          if (!std::string_view(output).substr(start, end - start).starts_with(beginning)) continue;
          found = output.substr(start, end - start);
          linesReadUpTo_ = end + 1;
          return true;
        }
        return over;
      },
      limit);
  return found;
}

// The child is left unreaped until Kill, so that its id cannot pass to another process.
bool ChildProcess::HasExited() {
  siginfo_t info{};
  // WNOWAIT leaves the child reapable, and si_pid stays zero while it is still running.
  if (!exited_ && waitid(P_PID, id_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == id_) {
    exited_ = true;
    exitCode_ = info.si_code == CLD_EXITED ? info.si_status : -1;
  }
  return exited_;
}

int ChildProcess::AwaitExit(std::chrono::milliseconds limit) {
  WaitUntil([this] { return HasExited(); }, limit);
  return exitCode_;
}

void ChildProcess::Signal(int signal) {
  // After Kill the id is -1, which kill would take as every process it may signal.
  if (id_ > 0) kill(id_, signal);
}

void ChildProcess::Kill() {
  if (id_ <= 0) return;
  kill(-id_, SIGKILL);
  waitpid(std::exchange(id_, -1), nullptr, 0);
  exited_ = true;
  CloseInput();
}

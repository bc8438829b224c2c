#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/os/address.h"
#include "platform/os/bounded.h"
#include "platform/os/directory.h"
#include "platform/os/queue.h"
#include "platform/os/thread.h"
#include "platform/util/text.h"

namespace {

TEST(BoundedFunctions, RefuseASmallDestinationAndWriteNothingOutsideIt) {
  const std::function<int(char*)> calls[] = {
      [](char* to) { return kiv_memset_s(to, 4, 'x', 5); },
      [](char* to) { return kiv_memcpy_s(to, 4, "12345", 5); },
      [](char* to) { return kiv_memmove_s(to, 4, "12345", 5); },
      [](char* to) { return kiv_sprintf_s(to, 4, "%d", 1234); },
  };
  for (const auto& call : calls) {
    char buffer[] = "....kept";
    EXPECT_NE(call(buffer), 0);
    EXPECT_STREQ(buffer + 4, "kept");
  }
}

TEST(BoundedText, IsCutAndTerminated) {
  char field[6];
  EXPECT_TRUE(CopyText(field, "abc"));
  EXPECT_FALSE(AppendText(field, "def"));
  EXPECT_STREQ(field, "abcde");
  const char unterminated[] = {'a', 'b'};
  EXPECT_EQ(TextOf(unterminated), "ab");
}

TEST(Base64, RoundTripsAndRefusesOtherText) {
  const std::pair<std::string, std::string> cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(JOV_BASE64Encode(bytes), text);
    EXPECT_EQ(JOV_BASE64Decode(text), bytes);
  }
  EXPECT_EQ(JOV_BASE64Decode("Zm9v\r\nYg"), "foob");
  for (const char* text : {"Z", "Zg=a", "ip:10.0.0.1"}) EXPECT_FALSE(JOV_BASE64Decode(text)) << text;
}

TEST(Digest, IsSha256) { EXPECT_EQ(KIV_CRYPT_digest("abc")->front(), 0xBA); }

TEST(Addresses, ConvertBothWaysAndKeepTheTargetOnFailure) {
  uint8_t bytes[kIpv6Size] = {};
  ASSERT_TRUE(ZELM_Inet_Pton(OsIpFamily::V6, "0:0::1", bytes));
  EXPECT_FALSE(ZELM_Inet_Pton(OsIpFamily::V6, "1::2::3", bytes));
  EXPECT_EQ(ZELM_Inet_Ntop(OsIpFamily::V6, bytes), "::1");
  EXPECT_EQ(ZELM_InetAddr("127.0.0.256"), kOsNoAddress);
}

TEST(Addresses, WriteIpv4AsTheSystemDoes) {
  std::vector<std::array<uint8_t, kIpv4Size>> cases = {{0, 0, 0, 0}, {255, 255, 255, 255}, {127, 0, 0, 1}};
  for (int byte = 0; byte <= UINT8_MAX; ++byte) {
    const auto value = static_cast<uint8_t>(byte);
    cases.push_back({value, static_cast<uint8_t>(UINT8_MAX - value), 0, value});
  }
  for (const auto& bytes : cases) {
    char expected[INET_ADDRSTRLEN];
    ASSERT_NE(inet_ntop(AF_INET, bytes.data(), expected, sizeof expected), nullptr);
    EXPECT_EQ(ZELM_Inet_Ntop(OsIpFamily::V4, bytes), expected);
  }
  EXPECT_EQ(ZELM_Inet_Ntop(OsIpFamily::V4, std::span(cases[0]).first(kIpv4Size - 1)), "");
}

TEST(Queue, KeepsOrderAndItsLimitAcrossThreads) {
  OsQueue<int> queue(2);
  EXPECT_EQ(queue.Write(1, 0), 0U);
  EXPECT_EQ(queue.Write(2, 0), 0U);
  EXPECT_EQ(queue.Write(9, 1), kOsQueueFull);
  for (int repeat = 0; repeat < 2; ++repeat) queue.WriteBeyondLimit(3, [](int queued) { return queued == 3; });

  std::vector<int> read;
  OsThread reader;
  ZELM_PthreadCreate(reader, "reader", [&] {
    while (const auto number = queue.Read()) read.push_back(*number);
  });
  EXPECT_EQ(queue.Write(4, 30'000), 0U);
  queue.Close();
  reader.Join();
  EXPECT_THAT(read, testing::ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(queue.Write(5, 0), kOsQueueClosed);
}

// Messages written past the limit after some were read are looked at, and then read, oldest first.
TEST(Queue, KeepsOrderPastItsLimitAfterReads) {
  OsQueue<int> queue(3);
  for (const int number : {1, 2, 3}) EXPECT_EQ(queue.Write(int{number}, 0), 0U);
  EXPECT_EQ(queue.Read(), 1);
  EXPECT_EQ(queue.Read(), 2);
  for (const int number : {4, 5}) EXPECT_EQ(queue.Write(int{number}, 0), 0U);
  std::vector<int> seen;
  for (const int number : {6, 7, 8}) {
    queue.WriteBeyondLimit(int{number}, [&seen](int queued) {
      seen.push_back(queued);
      return false;
    });
  }
  EXPECT_THAT(seen, testing::ElementsAre(3, 4, 5, 3, 4, 5, 6, 3, 4, 5, 6, 7));
  queue.Close();
  std::vector<int> read;
  while (const auto number = queue.Read()) read.push_back(*number);
  EXPECT_THAT(read, testing::ElementsAre(3, 4, 5, 6, 7, 8));
}

// A wake-up that the reader misses leaves the writers waiting for room until their time runs out.
TEST(Queue, WakesItsReaderForEveryWriterWithoutLosingOne) {
  constexpr int kWriters = 4;
  constexpr int kEach = 5'000;
  OsQueue<int> queue(3);
  std::vector<int> nextOf(kWriters, 0);
  int read = 0;
  bool inOrder = true;
  OsThread reader;
  ZELM_PthreadCreate(reader, "reader", [&] {
    while (const auto number = queue.Read()) {
      inOrder = inOrder && *number % kEach == nextOf[*number / kEach]++;
      ++read;
    }
  });
  std::vector<OsThread> writers(kWriters);
  std::vector<int> refused(kWriters, 0);
  for (int writer = 0; writer < kWriters; ++writer) {
    ZELM_PthreadCreate(writers[writer], "writer", [&, writer] {
      for (int index = 0; index < kEach && refused[writer] == 0; ++index) {
        refused[writer] += queue.Write(writer * kEach + index, 10'000) != 0;
      }
    });
  }
  for (OsThread& writer : writers) writer.Join();
  queue.Close();
  reader.Join();
  EXPECT_THAT(refused, testing::Each(0));
  EXPECT_EQ(read, kWriters * kEach);
  EXPECT_TRUE(inOrder);
}

// The deadline is on the steady clock: a read gives up no sooner than it, and a message that comes before it ends the
// wait at once.
TEST(Queue, ReadUntilWaitsForItsDeadlineOrTheFirstMessage) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kWait = std::chrono::milliseconds(50);
  OsQueue<int> queue(1);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(queue.ReadUntil(start + kWait), std::nullopt);
  EXPECT_GE(Clock::now() - start, kWait);
  for (const Clock::time_point past : {start, Clock::time_point::min()}) EXPECT_EQ(queue.ReadUntil(past), std::nullopt);

  OsThread writer;
  ZELM_PthreadCreate(writer, "writer", [&queue] { queue.Write(7, 0); });
  EXPECT_EQ(queue.ReadUntil(Clock::now() + std::chrono::seconds(30)), 7);
  writer.Join();
  EXPECT_FALSE(queue.Closed());
}

// Gives how a child of fork that runs `work` ended.
int StatusOfChild(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) _exit(work());
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// The thread that forks is a new thread in the child, and in the child's child too, though it asked before.
TEST(ThreadId, IsTheChildsOwnAfterEachFork) {
  const auto ownId = [] { return OsThreadId() == static_cast<uint32_t>(gettid()); };
  ASSERT_TRUE(ownId());
  const int status = StatusOfChild([&ownId] {
    if (!ownId()) return EXIT_FAILURE;
    const int grandchild = StatusOfChild([&ownId] { return ownId() ? EXIT_SUCCESS : EXIT_FAILURE; });
    return WIFEXITED(grandchild) ? WEXITSTATUS(grandchild) : EXIT_FAILURE;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EXIT_SUCCESS);
}

TEST(Directory, ListsOnlyFilesInOrder) {
  const std::string folder = testing::TempDir() + "ucsip-listing-" + std::to_string(ZELM_GetPID());
  std::filesystem::create_directories(folder + "/inner");
  for (const char* name : {"/b", "/a"}) std::ofstream(folder + name) << name;
  std::vector<std::string> paths;
  EXPECT_EQ(OsListFiles(folder, paths), 0);
  EXPECT_THAT(paths, testing::ElementsAre(folder + "/a", folder + "/b"));
  std::filesystem::remove_all(folder);
  EXPECT_EQ(OsListFiles(folder, paths), ENOENT);
}

}  // namespace

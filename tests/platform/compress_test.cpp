/*
 * Runs OsInflateGzip over a table of inputs and size limits and checks the result together with
 * the output. Text is expected only with Done; in the other cases the output must be empty.
 */
#include "platform/compress/inflate.h"

#include <gtest/gtest.h>

namespace {

// Turns each pair of hex digits into one byte; a single digit left at the end is ignored.
std::string Bytes(std::string_view hex) {
  std::string bytes;
  for (size_t at = 0; at + 1 < hex.size(); at += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  return bytes;
}

constexpr std::string_view kText = "Only the first half of the time.";
const std::string kGzip =
    Bytes("1f8b0800000000000203f3cfcba95428c9485548cb2c2a2e51c848cc4953c84f038b9464e6a6ea010007bfa3a020000000");
// A hundred thousand zero bytes in 132.
const std::string kBomb = Bytes(
    "1f8b0800000000000203edc13101000000c2a0f54f6d0d0fa0000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000008057037d9511d4a0860100");

TEST(Inflate, StopsAtTheLimitAndAtDataThatIsNoGzip) {
  // The text has 32 bytes, so a limit of 32 passes and 31 is too small. The bomb's limit is 132 *
  // 100 = 13200, far below its size. Cutting 9 bytes removes the 8-byte gzip trailer and the last
  // byte of the compressed data.
  const struct {
    std::string compressed;
    size_t limit;
    InflateResult result;
  } cases[] = {
      {kGzip, 1000, InflateResult::Done},
      {kGzip, kText.size(), InflateResult::Done},
      {kGzip, kText.size() - 1, InflateResult::TooLarge},
      {kBomb, kBomb.size() * 100, InflateResult::TooLarge},
      {kGzip.substr(0, kGzip.size() - 9), 1000, InflateResult::Malformed},
      {std::string(kText), 1000, InflateResult::Malformed},
      {"", 1000, InflateResult::Malformed},
  };
  for (const auto& row : cases) {
    // Starts with old content to show that a failure clears it as well.
    std::string out = "stale";
    EXPECT_EQ(OsInflateGzip(row.compressed, row.limit, out), row.result) << row.limit;
    EXPECT_EQ(out, row.result == InflateResult::Done ? kText : "") << row.limit;
  }
}

}  // namespace

/*
 * Checks how a byte stream is cut into SIP messages: first the reading of Content-Length alone,
 * then delivery across split reads, and last the progress that is reported for an unfinished or
 * unusable tail. The caller keeps the buffer and erases what each call reports as consumed.
 */
#include "transport/dispatcher/framing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

const std::string kFirst = "MESSAGE sip:a@b SIP/2.0\r\nContent-Length: 5\r\n\r\nhello";
const std::string kSecond = "SIP/2.0 200 OK\r\nl: 0\r\n\r\n";

TEST(Framing, ReadsContentLength) {
  // The first length header decides, even when its value is unreadable: "l: x" is not rescued by
  // the "l: 5" after it. A value may go on in the next line only if that line begins with white
  // space. Ten digits are read, eleven are not.
  const std::pair<const char*, std::optional<uint64_t>> cases[] = {
      {"A\r\nContent-Length: 12\r\n\r\n", 12},
      {"A\r\ncontent-LENGTH \t:\r\n\t 7\r\n\r\n", 7},
      {"A\r\nL:0\r\n\r\n", 0},
      {"A\r\nLocation: 3\r\nContent-Lengthy: 4\r\nl: 5\r\n\r\n", 5},
      {"A\r\nl: 9999999999\r\n\r\n", 9999999999},
      {"A\r\nl: 12345678901\r\n\r\n", std::nullopt},
      {"A\r\nl: x\r\nl: 5\r\n\r\n", std::nullopt},
      {"A\r\nl:\r\n5\r\n\r\n", std::nullopt},
      {"A\nl: 5\n\n", std::nullopt},
      {"A\r\nl:\r", std::nullopt},
  };
  for (const auto& [headers, length] : cases) EXPECT_EQ(TptDGetContentLength(headers), length) << headers;
}

TEST(Framing, DeliversEachMessageOnceWhereverTheStreamIsSplit) {
  const std::string stream = "\r\n" + kFirst + "\r\n\r\n" + kSecond;
  // Includes both ends, where one of the two reads is empty. The line breaks before and between
  // the messages must be consumed but never delivered.
  for (size_t split = 0; split <= stream.size(); ++split) {
    std::vector<std::string> messages;
    std::string buffer;
    for (const std::string& read : {stream.substr(0, split), stream.substr(split)}) {
      buffer += read;
      buffer.erase(0, TptDPreparseHndl(buffer, [&](std::string_view text) { messages.emplace_back(text); }).ulConsumed);
    }
    EXPECT_THAT(messages, ElementsAre(kFirst, kSecond)) << "split at " << split;
    EXPECT_EQ(buffer, "");
  }
}

TEST(Framing, ReportsWhatFollowsTheLastWholeMessage) {
  struct Case {
    std::string tail;
    size_t consumed;
    uint32_t needed;
    bool discarded;
    bool tooLarge;
    // One by default, for the kFirst that stands before every tail.
    int delivered = 1;
  };
  // The needed size is that of the whole message: 11 bytes of headers and a body of 5 give 16,
  // though 2 body bytes are there already. With 16 bytes of headers, a length of 196590 makes
  // 196606 and is awaited; one more is too large. The length 4294967290 with its 20 bytes of
  // headers would wrap to 14 in 32 bits, and must not pass for a small message.
  const Case cases[] = {
      {"A\r\nl: 5\r\n", 0, 0, false, false},
      {"A\r\nl: 5\r\n\r\nab", 0, 16, false, false},
      {"A\r\nB\r\n\r\n" + kSecond, 8, 0, true, false, 2},
      {"A\r\nl: 196590\r\n\r\n", 0, 196606, false, false},
      {"A\r\nl: 196591\r\n\r\n", 0, 0, false, true},
      {"A\r\nl: 4294967290\r\n\r\n", 0, 0, false, true},
      {std::string(kTptDMaxStreamMessage, 'x'), 0, 0, false, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.tail.substr(0, 30));
    int delivered = 0;
    const TptDStreamProgress progress = TptDPreparseHndl(kFirst + row.tail, [&](std::string_view) { ++delivered; });
    EXPECT_EQ(delivered, row.delivered);
    EXPECT_EQ(progress.ulConsumed, kFirst.size() + row.consumed);
    EXPECT_EQ(progress.ulNeeded, row.needed);
    EXPECT_EQ(progress.bDiscarded, row.discarded);
    EXPECT_EQ(progress.bTooLarge, row.tooLarge);
  }
}

}  // namespace

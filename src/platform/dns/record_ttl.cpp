/*
 * Walks a raw DNS answer to find the smallest time to live among the records of one type.
 * DnsShortestTtl moves a cursor over header, questions and answer records in wire order, because
 * names and data vary in length and a record's place follows from those before it. A message that
 * breaks off yields 0, even after matching records.
 */
#include "platform/dns/record_ttl.h"

#include <ares.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kQuestionCountAt = 4;
constexpr size_t kAnswerCountAt = 6;
constexpr size_t kQuestionTail = 4;  // Type and class.
constexpr size_t kRecordTail = 10;   // Type, class, time to live and data length.
constexpr size_t kTtlAt = 4;         // Within the tail.
constexpr size_t kDataLengthAt = 8;
constexpr uint32_t kLargestTtl = std::numeric_limits<int32_t>::max();

// A cursor over the message that never reads past it.
class Reader {
 public:
  explicit Reader(std::span<const unsigned char> message) : message_(message) {}

  // Written as a subtraction because `at_ + size` could overflow; it relies on `at_` staying
  // within the message.
  bool Has(size_t size) const { return size <= message_.size() - at_; }

  // Big-endian: the bytes 0x01 0x2C give 300. It does no check itself, so callers test with Has
  // first.
  uint32_t Read(size_t offset, size_t size) const {
    uint32_t value = 0;
    for (const unsigned char byte : message_.subspan(at_ + offset, size)) value = value << 8 | byte;
    return value;
  }

  bool Skip(size_t size) {
    if (!Has(size)) return false;
    at_ += size;
    return true;
  }

  // c-ares follows the name's compression pointers within the message.
  bool SkipName() {
    char* name = nullptr;
    long encodedLength = 0;
    if (at_ >= message_.size() ||
        ares_expand_name(message_.data() + at_, message_.data(), static_cast<int>(message_.size()), &name,
                         &encodedLength) != ARES_SUCCESS) {
      return false;
    }
    ares_free_string(name);
    // The encoded length counts the bytes at the cursor, where a compression pointer takes two,
    // and not those of the expanded name.
    return Skip(static_cast<size_t>(encodedLength));
  }

  void MoveTo(size_t at) { at_ = at; }

 private:
  std::span<const unsigned char> message_;
  size_t at_ = 0;
};

}  // namespace

uint32_t DnsShortestTtl(std::span<const unsigned char> answer, uint16_t type) {
  Reader reader(answer);
  if (!reader.Has(kHeaderSize)) return 0;
  const uint32_t questions = reader.Read(kQuestionCountAt, 2);
  const uint32_t records = reader.Read(kAnswerCountAt, 2);
  reader.MoveTo(kHeaderSize);
  for (uint32_t question = 0; question < questions; ++question) {
    if (!reader.SkipName() || !reader.Skip(kQuestionTail)) return 0;
  }
  std::optional<uint32_t> shortest;
  for (uint32_t record = 0; record < records; ++record) {
    if (!reader.SkipName() || !reader.Has(kRecordTail)) return 0;
    if (reader.Read(0, 2) == type) {
      const uint32_t ttl = reader.Read(kTtlAt, 4);
      // Times of 300 and 60 leave 60; one of 0x80000000 brings the result to 0.
      shortest = std::min(shortest.value_or(kLargestTtl), ttl > kLargestTtl ? 0 : ttl);
    }
    if (!reader.Skip(kRecordTail + reader.Read(kDataLengthAt, 2))) return 0;
  }
  return shortest.value_or(0);
}

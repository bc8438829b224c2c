#include "message/encoder/writer.h"

#include <algorithm>
#include <charconv>

#include "base/ref_string.h"

namespace encoder {
namespace {

// False only when no byte of `line` is CR or below. Looks at eight bytes at a time: the subtraction sets the top bit of
// the first byte that is so small.
bool MayBreak(std::string_view line) {
  constexpr uint64_t kEachByte = 0x0101010101010101;
  constexpr uint64_t kTopBits = kEachByte * 0x80;
  const auto smallBytesAt = [&](size_t offset) {
    uint64_t word;
    std::memcpy(&word, line.data() + offset, sizeof word);
    return (word - kEachByte * ('\r' + 1)) & kTopBits;
  };
  if (line.size() < sizeof(uint64_t)) return true;
  const size_t last = line.size() - sizeof(uint64_t);
  uint64_t found = smallBytesAt(last);
  for (size_t offset = 0; offset < last; offset += sizeof(uint64_t)) found |= smallBytesAt(offset);
  return found != 0;
}

// Whether each `mark` in `line` has one of `followers` after it.
bool IsAlwaysFollowed(std::string_view line, char mark, std::string_view followers) {
  for (size_t at = line.find(mark); at != std::string_view::npos; at = line.find(mark, at)) {
    if (++at == line.size() || std::find(followers.begin(), followers.end(), line[at]) == followers.end()) return false;
  }
  return true;
}

bool HasOnlyFolds(std::string_view line, bool mayFold) {
  return IsAlwaysFollowed(line, '\r', mayFold ? "\n \t" : "") && IsAlwaysFollowed(line, '\n', mayFold ? " \t" : "");
}

}  // namespace

Writer::~Writer() {
  if (begin_ != inline_) SipMmDynFree(begin_);
}

bool Writer::Grow(size_t count) {
  const size_t used = size();
  const size_t capacity = std::min<size_t>(2 * (used + count), kSipMaxRefStringLength);
  char* grown =
      capacity >= used + count ? SipMmNew<char>(&gSipSysNoMemSetMemCp, static_cast<uint32_t>(capacity)) : nullptr;
  if (grown == nullptr) {
    Fail(kSipFailure);
    return false;
  }
  std::memcpy(grown, begin_, used);
  if (begin_ != inline_) SipMmDynFree(begin_);
  begin_ = grown;
  next_ = grown + used;
  end_ = grown + capacity;
  return true;
}

void Writer::Append(uint32_t number) {
  if (Reserve(kSipMaxDecimalDigits)) next_ = std::to_chars(next_, end_, number).ptr;
}

void Writer::Padded(uint32_t value, uint32_t width) {
  char digits[kSipMaxDecimalDigits];
  const std::string_view number(digits, std::to_chars(digits, std::end(digits), value).ptr);
  for (size_t length = number.size(); length < width && result_ == kSipOk; ++length) Put('0');
  Put(number);
}

void Writer::CheckLine(size_t start, bool mayFold) {
  const std::string_view line = text().substr(start);
  if (MayBreak(line) && !HasOnlyFolds(line, mayFold)) Fail(kSipFailure);
}

}  // namespace encoder

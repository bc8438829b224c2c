#include "message/encoder/writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

#include "base/ref_string.h"

namespace encoder {
namespace {

// Every byte of a message comes through here, so it looks at sixteen at a time. True for any byte up to CR.
bool MayHoldLineEnd(std::string_view line) {
  using Bytes [[gnu::vector_size(16)]] = uint8_t;
  if (line.size() < sizeof(Bytes)) {
    return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<uint8_t>(c) <= '\r'; });
  }
  const auto load = [](const char* from) {
    Bytes bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    return bytes;
  };
  // The least byte in each place is kept, so that one comparison ends the search.
  const char* last = line.data() + line.size() - sizeof(Bytes);
  Bytes least = load(last);
  for (const char* next = line.data(); next < last; next += sizeof(Bytes)) {
    const Bytes bytes = load(next);
    least = least < bytes ? least : bytes;
  }
  const auto halves = std::bit_cast<std::array<uint64_t, 2>>(least <= '\r');
  return (halves[0] | halves[1]) != 0;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The CRs and LFs in `text`, sixteen bytes at a time and two blocks a step: each block adds one to each place of a
// tally that holds a line end, and the tally is summed before a place of it can wrap.
size_t CountLineEnds(std::string_view text) {
  using Bytes [[gnu::vector_size(16)]] = uint8_t;
  constexpr size_t kStep = 2 * sizeof(Bytes);
  constexpr size_t kMostStepsPerTally = UINT8_MAX / 2;
  if (text.size() < sizeof(Bytes)) return static_cast<size_t>(std::count_if(text.begin(), text.end(), IsLineEnd));
  const auto lineEnds = [](const char* from) {
    Bytes bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    return static_cast<Bytes>((bytes == '\r') | (bytes == '\n'));
  };
  const auto sum = [](Bytes tally) {
    constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FF;
    constexpr uint64_t kEachShort = 0x0001000100010001;
    constexpr int kTopShort = 48;
    using Halves [[gnu::vector_size(16)]] = uint64_t;
    const auto halves = reinterpret_cast<Halves>(tally);
    const uint64_t shorts = (halves[0] & kLowBytes) + ((halves[0] >> CHAR_BIT) & kLowBytes) + (halves[1] & kLowBytes) +
                            ((halves[1] >> CHAR_BIT) & kLowBytes);
    return static_cast<size_t>((shorts * kEachShort) >> kTopShort);
  };
  const char* next = text.data();
  const char* const end = text.data() + text.size();
  size_t count = 0;
  for (size_t steps = text.size() / kStep; steps != 0;) {
    const size_t these = std::min(steps, kMostStepsPerTally);
    Bytes tally{};
    for (const char* const stop = next + these * kStep; next != stop; next += kStep) {
      tally -= lineEnds(next) + lineEnds(next + sizeof(Bytes));
    }
    count += sum(tally);
    steps -= these;
  }
  // What is left is less than a step: a whole block, perhaps, and the last block, less the bytes counted before it.
  Bytes tally{};
  if (static_cast<size_t>(end - next) > sizeof(Bytes)) {
    tally -= lineEnds(next);
    next += sizeof(Bytes);
  }
  constexpr Bytes kPlaces = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const char* const last = end - sizeof(Bytes);
  const auto counted = static_cast<uint8_t>(next - last);
  tally -= lineEnds(last) & static_cast<Bytes>(kPlaces >= counted);
  return count + sum(tally);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether each `mark` in `line` has a byte after it that `mayFollow` accepts.
template <typename MayFollow>
bool IsAlwaysFollowed(std::string_view line, char mark, MayFollow mayFollow) {
  for (size_t at = line.find(mark); at != std::string_view::npos; at = line.find(mark, at)) {
    if (++at == line.size() || !mayFollow(line[at])) return false;
  }
  return true;
}

[[gnu::noinline]] bool HasOnlyFolds(std::string_view line, bool mayFold) {
  if (!mayFold) return line.find_first_of("\r\n") == std::string_view::npos;
  return IsAlwaysFollowed(line, '\r', [](char next) { return next == '\n' || IsBlank(next); }) &&
         IsAlwaysFollowed(line, '\n', IsBlank);
}

// Whether `line` holds only line ends that are folds, and none without `mayFold`.
bool IsUnbroken(std::string_view line, bool mayFold) { return !MayHoldLineEnd(line) || HasOnlyFolds(line, mayFold); }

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

void Writer::Padded(uint32_t value, uint32_t width) {
  char digits[kMostDecimalDigits];
  const std::string_view number(digits, PutDecimalDigits(digits, value));
  for (size_t length = number.size(); length < width && result_ == kSipOk; ++length) Put('0');
  Put(number);
}

void Writer::Fold() {
  ownLineEnds_ += kLineEndLength;
  if (checks_ == LineChecks::AtTheEnd) return Put("\r\n ");
  if (firstFold_ == kNoFold) {
    firstFold_ = size();
  } else {
    badFold_ = badFold_ || !IsUnbroken({begin_ + afterFold_, next_}, /*mayFold=*/true);
  }
  Put("\r\n ");
  afterFold_ = size();
}

// The encoder's own folds are left out of the check, so that a line that has them is not searched again for each
// line end: what stands between them is checked instead, which fails just where the whole line would.
void Writer::CheckFoldedLine(size_t start, bool mayFold) {
  const bool unbroken = firstFold_ >= start
                            ? mayFold && !badFold_ && IsUnbroken({begin_ + start, begin_ + firstFold_}, mayFold) &&
                                  IsUnbroken({begin_ + afterFold_, next_}, mayFold)
                            : IsUnbroken({begin_ + start, next_}, mayFold);
  firstFold_ = kNoFold;
  badFold_ = false;
  if (!unbroken) Fail(kSipFailure);
}

// Most lines have no fold of ours, and are searched once, in place.
void Writer::CheckEachLine(size_t start, bool mayFold) {
  if (firstFold_ != kNoFold) return CheckFoldedLine(start, mayFold);
  const std::string_view line(begin_ + start, next_);
  if (MayHoldLineEnd(line) && !HasOnlyFolds(line, mayFold)) Fail(kSipFailure);
}

bool Writer::HoldsOnlyOwnLineEnds() const { return CountLineEnds(text()) == ownLineEnds_; }

}  // namespace encoder

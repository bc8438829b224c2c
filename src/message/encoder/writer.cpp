#include "message/encoder/writer.h"

#include <algorithm>
#include <charconv>

#include "base/ref_string.h"

namespace encoder {
namespace {

bool HasOnlyFolds(std::string_view line) {
  for (size_t at = line.find_first_of("\r\n"); at != std::string_view::npos; at = line.find_first_of("\r\n", at)) {
    at += line.substr(at).starts_with("\r\n") ? 2 : 1;
    if (at == line.size() || (line[at] != ' ' && line[at] != '\t')) return false;
  }
  return true;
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
  if (line.find('\r') == std::string_view::npos && line.find('\n') == std::string_view::npos) return;
  if (!mayFold || !HasOnlyFolds(line)) Fail(kSipFailure);
}

}  // namespace encoder

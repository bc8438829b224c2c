#include "message/decoder/lexer/cursor.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/hooks.h"
#include "platform/util/word.h"

namespace decoder {
namespace {

// RFC 3261 lets a quoted string or a comment escape a NUL, which means nothing there. Stored, it would end the text
// for every reader that takes a NUL for the end: C strings, logs, and the decoder itself when the text is framed
// again. So a stored quoted string or comment leaves such a pair out, and holds no NUL at all.
// Only such a text is searched for one. Most are short, and a search eight bytes at a time costs less than a call.
bool MayHoldEscapedNul(std::string_view text) {
  if (text.front() != '"' && text.front() != '(') return false;
  const auto zeroAt = [text](size_t at) { return ZeroBytes(LoadWord(text.data() + at)) != 0; };
  if (text.size() < sizeof(uint64_t)) return std::find(text.begin(), text.end(), '\0') != text.end();
  for (size_t at = 0; at + sizeof(uint64_t) < text.size(); at += sizeof(uint64_t)) {
    if (zeroAt(at)) return true;
  }
  return zeroAt(text.size() - sizeof(uint64_t));
}

bool CopyInto(void* block, std::string_view text, SipString& out) {
  out = {static_cast<uint32_t>(text.size()), static_cast<char*>(block)};
  std::memcpy(block, text.data(), text.size());
  return true;
}

// A quoted string or comment that does not close, and a NUL byte in the rest of the value.
bool IsCutByNul(std::string_view rest) {
  const char opening = ByteAt(rest, 0);
  const bool open = opening == '"' ? MatchQuotedString(rest) == 0 : opening == '(' && MatchComment(rest) == 0;
  const size_t end = open ? MatchFoldedLine(rest) : rest.size();
  return end < rest.size() && rest[end] == '\0';
}

}  // namespace

size_t CopyWithoutEscapedNuls(std::string_view text, char* target) {
  size_t length = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const bool escaped = text[at] == '\\' && at + 1 < text.size();
    if (escaped && text[at + 1] == '\0') {
      ++at;
      continue;
    }
    target[length++] = text[at];
    if (escaped) target[length++] = text[++at];
  }
  return length;
}

void RecordFailure(SipHdrErrDetail& detail, uint32_t fileId, size_t position, Line line) {
  constexpr unsigned kPositionShift = 16;
  if (detail.where != 0) return;
  detail.where = static_cast<uint32_t>(position << kPositionShift) | (gSipLmHooks.ulLogModuleBase + fileId);
  detail.line = line;
}

bool Cursor::SkipSpaceRun() {
  const char* at = at_;
  do {
    if (*at == '\r' || *at == '\n') {
      const char* const next = at + (*at == '\r' && end_ - at > 1 && at[1] == '\n' ? 2 : 1);
      if (next == end_ || !kBlank.Has(*next)) {
        stop_ = at;
        break;
      }
      at = next;
    }
  } while (++at != end_ && space_->Has(*at));
  return std::exchange(at_, at) != at;
}

bool Cursor::Number(uint32_t& out, Line line) {
  std::string_view digits;
  if (!Value(kDigitsValue, digits, line)) return false;
  const std::optional<uint32_t> number = BoundedNumber(digits);
  if (!number) return Fail(line);
  out = *number;
  return true;
}

bool Cursor::End(Line line) {
  if (!AtValueEnd()) return Unexpected(line);
  Take(MatchLineEnd(Rest()));
  return true;
}

void* Cursor::AllocateSlowly(size_t size, Line line) {
  void* const block = memCp_->fnAlloc(memCp_, static_cast<uint32_t>(size));
  if (block == nullptr) FailWith(kSipNoMemory, line);
  return block;
}

bool Cursor::Store(std::string_view text, SipString& out, Line line) {
  if (text.empty()) return true;
  if (MayHoldEscapedNul(text)) return StoreWithoutEscapedNuls(text, out, line);
  return room_.Fits(text.size()) ? CopyInto(room_.Take(text.size()), text, out) : StoreSlowly(text, out, line);
}

// A few bytes of the block stay unused.
bool Cursor::StoreWithoutEscapedNuls(std::string_view text, SipString& out, Line line) {
  auto* const block = static_cast<char*>(Allocate(text.size(), line));
  if (block == nullptr) return false;
  out = {static_cast<uint32_t>(CopyWithoutEscapedNuls(text, block)), block};
  return true;
}

bool Cursor::StoreSlowly(std::string_view text, SipString& out, Line line) {
  void* const block = AllocateSlowly(text.size(), line);
  return block != nullptr && CopyInto(block, text, out);
}

Line Cursor::TakeOffendingToken() {
  const auto take = [this](size_t length, Line line) {
    Take(length);
    return FixedOr(line, sites_->ulOther);
  };
  const std::string_view rest = Rest();
  if (rest.empty()) return take(0, sites_->ulEndOfText);

  const size_t token = kToken.Span(rest);
  if (const Line special = sites_->fnSpecial != nullptr ? sites_->fnSpecial(rest) : 0) {
    return take(std::max<size_t>(token, 1), special);
  }
  if (token != 0) return take(token, sites_->ulToken);
  if (const size_t length = MatchLineEnd(rest)) return take(length, sites_->ulLineEnd);
  if (const size_t length = MatchQuotedString(rest)) return take(length, sites_->ulQuoted);
  if (const size_t length = MatchLooseIpV6Reference(rest)) return take(length, sites_->ulIpV6);
  switch (rest.front()) {
    case '\0': return take(1, sites_->ulNul);
    case ';': return take(1, sites_->ulSemi);
    case ',': return take(1, sites_->ulComma);
    case '=': return take(1, sites_->ulEqual);
    case '/': return take(1, sites_->ulSlash);
    case '"': return take(1, sites_->ulBadQuote);
    default: return take(1, sites_->ulOther);
  }
}

bool Cursor::Unexpected(Line line) {
  const bool nul = !AtEnd() && (*at_ == '\0' || IsCutByNul(Rest()));
  const Line fixed = TakeOffendingToken();
  return FailWith(nul ? kSipParseNulByte : syntax_.ulCode, FixedOr(fixed, line));
}

bool Cursor::FailWith(uint32_t code, Line line) {
  RecordFailure(detail_, syntax_.ulFileId, static_cast<size_t>(at_ - token_), line);
  return Stop(code);
}

bool Cursor::FailHere(Line line) {
  RecordFailure(detail_, syntax_.ulFileId, Consumed(), line);
  return Stop(syntax_.ulCode);
}

}  // namespace decoder

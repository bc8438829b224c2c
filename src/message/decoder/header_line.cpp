/*
 * Takes a header line apart without knowing any header's grammar. SplitHeaderLine gives a view
 * into the text, not a copy, and the offset from which DecodeExtensionValue can copy the value of
 * an unknown header. That copy runs Unfold twice, first to measure and then to write.
 */
#include "message/decoder/header_line.h"

#include <algorithm>

#include "base/soft_config.h"
#include "message/decoder/header_names.h"

namespace decoder {
namespace {

constexpr std::string_view kUsualColon = ": ";

LineKind KindWithoutName(std::string_view text) {
  const char first = ByteAt(text, 0);
  // Tested first, since either answer below would hide it.
  if (first == '\r' && text.size() == 1) return LineKind::LoneCr;
  return kInLine.Has(first) ? LineKind::BadFirstByte : LineKind::EndOfBlock;
}

// Hands the pieces of the unfolded value to `write`, and answers where the value ends.
template <typename Write>
size_t Unfold(std::string_view text, Write write) {
  static constexpr CharSet kText = kInLine - " \t";
  // "a \r\n b" is handed over as "a", " " and "b": six bytes read, three written.
  for (size_t at = 0;;) {
    const std::string_view word = text.substr(at, kText.Span(From(text, at)));
    write(word);
    at += word.size();
    const size_t space = MatchLinearSpace(From(text, at));
    if (space == 0) return at;
    write(" ");
    at += space;
  }
}

}  // namespace

HeaderLine SplitHeaderLine(std::string_view text) {
  const std::string_view name(text.data(), kToken.Span(text));
  if (name.empty()) return {KindWithoutName(text)};

  const SipHdrId id = LookUpHeaderName(name);
  const std::string_view rest = From(text, name.size());
  // The strict ">" makes the byte after ": " readable. "To: x" gives offset 4 here; more white
  // space or a fold takes the longer way below.
  if (rest.size() > kUsualColon.size() && rest.starts_with(kUsualColon) && !kSpace.Has(rest[kUsualColon.size()])) {
    return {LineKind::Header, id, name, name.size() + kUsualColon.size()};
  }
  size_t colon = name.size();
  while (kBlank.Has(ByteAt(text, colon))) ++colon;
  if (ByteAt(text, colon) != ':') return {LineKind::NoColon, id, name, colon};
  return {LineKind::Header, id, name, colon + 1 + MatchLinearSpace(From(text, colon + 1))};
}

uint32_t DecodeExtensionValue(SipMemCp* memCp, std::string_view text, SipString& out, size_t& consumed) {
  size_t length = 0;
  const size_t end = Unfold(text, [&](std::string_view piece) { length += piece.size(); });
  const size_t lineEnd = MatchLineEnd(From(text, end));
  // Set before the checks, so that it also holds for a value that is refused.
  consumed = end + lineEnd;
  if (length > SipSoftConfigValue(SIP_SOFT_CONFIG_MAX_EXT_HDR_LENGTH)) return kSipParseValueTooLong;
  if (end != text.size() && lineEnd == 0) return kSipParseNulByte;
  if (length == 0) return kSipOk;

  if (SipSmAllocString(memCp, out, static_cast<uint32_t>(length)) != kSipOk) return kSipNoMemory;
  char* target = out.pcData;
  // The same text gives the same pieces, so they fill exactly the `length` bytes allocated.
  Unfold(text, [&](std::string_view piece) { target = std::copy(piece.begin(), piece.end(), target); });
  return kSipOk;
}

}  // namespace decoder

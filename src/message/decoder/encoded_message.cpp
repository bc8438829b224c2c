/*
 * Looks up a header line in the text of a whole message, and copies a message with another
 * transport or port in its top Via. Both copying functions keep one order: find an offset in the
 * text, settle the replacement, then let Splice join the text before it, the replacement and the
 * text after it in a new string. One swaps a single token; the other decodes the value in
 * short-lived memory and encodes it again. A missing Via travels as kNotFound, which is larger
 * than any offset.
 */
#include "message/decoder/encoded_message.h"

#include <algorithm>
#include <initializer_list>

#include "message/decoder/header_table.h"
#include "message/decoder/lexer/match.h"
#include "message/model/keywords.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

using decoder::ByteAt;
using decoder::From;

constexpr size_t kNotFound = std::string_view::npos;
constexpr uint32_t kViaMemoryPageSize = 512;
constexpr int32_t kLargestTransport = 15;  // The four known kinds are one bit each.

size_t MatchBlanks(std::string_view text) { return decoder::kBlank.Span(text); }

// Takes one kind or the other: blanks that are followed by a line end count only up to that line
// end.
size_t MatchBlanksOrLineEnd(std::string_view text) { return std::max(MatchBlanks(text), decoder::MatchLineEnd(text)); }

// name, white space and ":"
size_t MatchHeaderName(std::string_view text, std::string_view name, decoder::Matcher matchSpace) {
  if (!StartsWithNoCase(text, name)) return 0;
  // White space is measured from the end of the name, so "v" does not match "Via:", where the next
  // byte is "i" and no colon.
  const size_t colon = name.size() + matchSpace(From(text, name.size()));
  return ByteAt(text, colon) == ':' ? colon + 1 : 0;
}

// The offset after the colon of the first Via line.
size_t FindTopVia(std::string_view text, decoder::Matcher matchSpace) {
  for (size_t line = 0; line != kNotFound;) {
    for (const std::string_view name : {"Via", "v"}) {
      if (const size_t length = MatchHeaderName(From(text, line), name, matchSpace)) return line + length;
    }
    line = text.find('\n', line);
    // kNotFound must not be stepped: it would wrap to 0 and the search would start over without
    // end.
    if (line != kNotFound) ++line;
  }
  return kNotFound;
}

// "SIP" "/" 1*DIGIT "." 1*DIGIT "/", with white space around the slashes.
size_t MatchSipProtocol(std::string_view text) {
  constexpr std::string_view kName = "SIP";
  size_t at = kName.size();
  const auto mark = [&](char expected) { return ByteAt(text, at++) == expected; };
  const auto space = [&] {
    at += std::max(decoder::MatchLinearSpace(From(text, at)), MatchBlanksOrLineEnd(From(text, at)));
  };
  const auto slash = [&] {
    space();
    const bool found = mark('/');
    space();
    return found;
  };
  const auto digits = [&] {
    const size_t count = decoder::kDigit.Span(From(text, at));
    at += count;
    return count != 0;
  };
  // The chain reads the parts in order, each from where the last one left `at`. In "SIP/2.0/UDP",
  // `at` goes from 3 to 4 past the slash, to 7 past "2.0" and to 8 past the second slash, which is
  // the offset of "UDP".
  return StartsWithNoCase(text, kName) && slash() && digits() && mark('.') && digits() && slash() ? at : 0;
}

size_t FindTopViaTransport(std::string_view text) {
  // A missing Via skips the loop. In "Via: SIP/2.0/UDP h" the search starts at 4, matches at 5 and
  // answers 5 + 8 = 13.
  for (size_t at = FindTopVia(text, MatchBlanksOrLineEnd); at < text.size(); ++at) {
    if (const size_t protocol = MatchSipProtocol(From(text, at))) return at + protocol;
  }
  return kNotFound;
}

// A copy of `text` with `replacement` in place of the `length` bytes at `start`.
uint32_t Splice(SipMemCp* memCp, std::string_view text, size_t start, size_t length, std::string_view replacement,
                SipRefString*& out) {
  // Exact size: 400 bytes with a token of 3 replaced by one of 4 give 401. `start + length` must
  // lie within the text, or substr throws.
  SIP_TRY(SipSmCreateRefString(memCp, static_cast<uint32_t>(text.size() - length + replacement.size()), nullptr, out));
  char* target = SipSmGetDataFromRefString(out);
  for (const std::string_view piece : {text.substr(0, start), replacement, text.substr(start + length)}) {
    target = std::copy(piece.begin(), piece.end(), target);
  }
  return kSipOk;
}

}  // namespace

const char* SipTptFindHdrInEncMsg(std::string_view text, std::string_view name, std::string_view compactName) {
  if (name.empty()) name = compactName;
  if (name.empty()) return nullptr;
  for (;;) {
    // Dropping the rest of the current line first means that the start line is not compared with
    // the name.
    text.remove_prefix(decoder::kInLine.Span(text));
    const size_t lineEnd = decoder::MatchLineEnd(text);
    if (lineEnd == 0 || decoder::MatchBlankLine(text) != 0) return nullptr;
    text.remove_prefix(lineEnd);
    if (const size_t length = MatchHeaderName(text, name, MatchBlanks)) return text.data() + length;
  }
}

uint32_t SipTptSetViaTransportInEncMsg(SipMemCp* memCp, const SipRefString* message, SipTransportType transport,
                                       SipRefString*& out) {
  // Ends the old token at the first blank or at the line end, so what follows it is copied
  // unchanged.
  static constexpr decoder::CharSet kUpToSpace = decoder::kInLine - " \t";
  const std::string_view text = SipSmViewRefString(message);
  out = nullptr;
  if (memCp == nullptr || text.empty()) return kSipBadArgument;

  const size_t start = FindTopViaTransport(text);
  const std::string_view token = SipKeywordText(transport);
  // A transport without a keyword cannot be written, so it fails as a missing Via does.
  if (start == kNotFound || token.empty()) return kSipFailure;
  return Splice(memCp, text, start, kUpToSpace.Span(text.substr(start)), token, out);
}

uint32_t SipTptSetTopViaInEncMsg(SipMemCp* memCp, const SipRefString* message, SipTransportType transport,
                                 SipRefString*& out, int32_t port, const SipEncOptions& options) {
  const std::string_view text = SipSmViewRefString(message);
  out = nullptr;
  if (memCp == nullptr || text.empty() || Number(transport) < 1 || Number(transport) > kLargestTransport) {
    return kSipBadArgument;
  }

  size_t start = FindTopVia(text, MatchBlanks);
  while (start < text.size() && !decoder::kToken.Has(text[start])) ++start;
  SipBufMemPtr memory;
  if (start >= text.size() || SipMmCreateBufMem(kViaMemoryPageSize, kViaMemoryPageSize, memory.out()) != kSipOk) {
    return kSipFailure;
  }
  // Zeroed, as the decoder expects. Its items live in `memory`, which must therefore outlast the
  // encoding below.
  SipViaList line{};
  SipParseDetail detail;
  SIP_TRY(decoder::DecodeHeaderValue(SipHdrId::Via, text.substr(start), &line, memory.get(), detail));

  SipVia& top = *line.Items().front();
  top.transport.iTransportType = transport;
  top.stSentBy.iPort = port;
  // The consumed length takes in the old line end, so the new value has to bring its own. The name
  // and the colon lie before `start` and stay as they were.
  const SipEncHdrOptions valueOnly = {.bAppendCrlf = true, .ulMaxLineLen = options.ulMaxLineLen};
  SipRefStringPtr value;
  SIP_TRY(SipEncHdrToRefString(memCp, valueOnly, SipHdrId::Via, &line, value.out()));
  return Splice(memCp, text, start, detail.ulConsumed, SipSmViewRefString(value.get()), out);
}

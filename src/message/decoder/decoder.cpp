/*
 * Entry points of the SIP parser: they check arguments, cut off the terminator that each text
 * carries, and pass the rest to the decoder functions. SipParseInit has to run before messages or
 * part headers can be decoded. It also installs SipParseUndecodedHdr as the hook that decodes, on
 * demand, headers which a message still holds as raw lines. Decoded values are allocated from the
 * memory of the caller or of the message.
 */
#include "message/decoder/decoder.h"

#include <algorithm>
#include <cstring>

#include "message/decoder/header_table.h"
#include "message/decoder/message_headers.h"
#include "message/decoder/part_headers.h"
#include "message/decoder/start_line.h"
#include "message/decoder/uri/host_port.h"
#include "message/decoder/uri/uri.h"
#include "platform/util/scope_guard.h"

namespace {

constexpr size_t kMaxLeadingSpace = 8192;

bool gInitialised = false;  // Set before the stack's threads start and cleared after they have ended.

// Expects a text at least as long as the terminator; with a shorter one the length would wrap.
std::string_view Content(std::string_view text) { return text.substr(0, text.size() - kSipParseTerminatorLength); }

// A text that consists of the terminator alone counts as empty.
bool HasContent(std::string_view text) {
  return text.size() > kSipParseTerminatorLength && text.size() <= kSipParseMaxLength;
}

// `text` begins with the start line.
uint32_t DecodeMessage(const SipHdrSet& decodeMask, std::string_view text, size_t& position, SipMsg& msg,
                       SipParseResult& result) {
  const size_t length = decoder::kInLine.Span(text);
  const size_t lineEnd = decoder::MatchLineEnd(text.substr(length));
  // Without a complete line `position` is left as it was, so the caller reports only the leading
  // space as consumed.
  if (lineEnd == 0) return kSipFailure;
  position = length + lineEnd;

  SipHdrErrDetail detail{};
  const uint32_t code = decoder::DecodeStartLine(text.substr(0, position), msg, detail);
  // Set before the code is looked at, so the remark is also there when the start line is refused.
  result.stRemarks.bDuplicateReqUriParam = detail.bDuplicateParam != 0;
  if (code == kSipOk) {
    return gInitialised ? decoder::DecodeMessageHeaders(decodeMask, text, position, msg, result) : kSipFailure;
  }
  // The headers are still read, so that the request can be answered with those that RFC 3261 section 8.2.6.2 copies.
  if (gInitialised && msg.IsRequest()) {
    // The headers get a position and a result of their own. The caller thus still sees the end of
    // the start line and its error, not those of the headers.
    size_t headersEnd = position;
    SipParseResult headers{};
    decoder::DecodeMessageHeaders(decodeMask, text, headersEnd, msg, headers);
  }
  result.stError.where = detail.where;
  result.stError.line = detail.line;
  return kSipParseBadStartLine;
}

// A new value from one text; null when that fails.
void* DecodeRawValue(SipHdrId id, std::string_view value, SipMemCp* bufMem) {
  void* const decoded = bufMem->fnAlloc(bufMem, decoder::HeaderValueSize(id));
  SipParseDetail detail;
  return decoded != nullptr && decoder::DecodeHeaderValue(id, value, decoded, bufMem, detail) == kSipOk ? decoded
                                                                                                        : nullptr;
}

// The lines of a list header as one comma list.
void* DecodeJoinedLines(const SipRawHdr& raw, SipMemCp* bufMem) {
  size_t length = 0;
  // One extra byte per line leaves room for a comma. Lines "a" and "bc" need 5 bytes and become
  // "a,bc,"; the last comma is left out by passing length - 1.
  for (const SipString* line : raw.Items()) length += Content(*line).size() + 1;
  char* joined = SipMmNew<char>(&gSipSystemMemCp, static_cast<uint32_t>(length));
  if (joined == nullptr) return nullptr;
  // The joined text is only scratch space, so it comes from the system memory and is released once
  // the decoding below has returned.
  const ScopeGuard release([&] { SipMmDelete(&gSipSystemMemCp, joined); });

  char* end = joined;
  for (const SipString* line : raw.Items()) {
    const std::string_view value = Content(*line);
    end = std::copy(value.begin(), value.end(), end);
    *end++ = ',';
  }
  return DecodeRawValue(raw.enHdrType, {joined, length - 1}, bufMem);
}

// The items of those lines that decode on their own.
void* DecodeEachLine(const SipRawHdr& raw, SipMemCp* bufMem) {
  void* const list = bufMem->fnAlloc(bufMem, decoder::HeaderValueSize(raw.enHdrType));
  if (list == nullptr) return nullptr;
  bool any = false;
  for (const SipString* line : raw.Items()) {
    SipParseDetail detail;
    const uint32_t code = decoder::DecodeFurtherLine(raw.enHdrType, Content(*line), list, bufMem, detail);
    // Running out of memory ends the whole attempt, unlike a malformed line, which is merely
    // skipped.
    if (code == kSipNoMemory) return nullptr;
    any = any || decoder::IsAccepted(code);
  }
  return any ? list : nullptr;
}

}  // namespace

// The decoder's tables are constants, so it needs no memory of its own.
uint32_t SipParseInit(SipMemCp* memCp) {
  SipDsmSetDecodeOnDemandHook(SipParseUndecodedHdr);
  if (memCp == nullptr) return kSipBadArgument;
  gInitialised = true;
  return kSipOk;
}

void SipParseDeInit() {
  SipDsmSetDecodeOnDemandHook(nullptr);
  gInitialised = false;
}

uint32_t SipParseNwMsg(const SipHdrSet& decodeMask, std::string_view text, SipMsg& msg, SipParseResult& result) {
  if (!HasContent(text)) return kSipBadArgument;
  const std::string_view content = Content(text);
  const size_t leadingSpace = decoder::kSpace.Span(content);
  // A text of nothing but space has no start line to decode.
  if (leadingSpace > kMaxLeadingSpace || leadingSpace == content.size()) return kSipBadArgument;

  result.stRemarks = {};
  size_t position = 0;
  const uint32_t code = DecodeMessage(decodeMask, content.substr(leadingSpace), position, msg, result);
  // `position` counts from the first character after the leading space, which is added back: 4 and
  // 300 give 304. The sum is written for a failed decode too, but not when the arguments were
  // refused above.
  result.ulConsumed = static_cast<uint32_t>(leadingSpace + position);
  return code;
}

uint32_t SipParseHdrList(SipMemCp* memCp, std::string_view text, SipMimeHdrs& headers, uint32_t& consumed) {
  if (memCp == nullptr || !HasContent(text)) return kSipBadArgument;
  if (!gInitialised) return kSipFailure;
  size_t position = 0;
  const uint32_t code = decoder::DecodePartHeaders(memCp, Content(text), position, headers);
  // Added to the caller's count, not assigned, so the caller must have given it a starting value.
  consumed += static_cast<uint32_t>(position);
  return code;
}

// Returns null when the id is invalid, the header is not marked as undecoded, no raw lines are
// found, or decoding fails. The new value comes from the message's own memory.
void* SipParseUndecodedHdr(SipHdrId id, const SipMsg& msg) {
  if (!SipDsmIsValidHdrId(id) || !msg.undecodedHeaderBitSet.Has(id)) return nullptr;
  for (const SipRawHdr* raw : msg.NonDecodedHdrs()) {
    const std::span<SipString*> lines = raw->Items();
    if (raw->enHdrType != id || lines.empty()) continue;
    // For a header that may occur only once, the first line counts and further ones are ignored.
    if (lines.size() == 1 || SipDsmGetHdrSingletonFlag(id))
      return DecodeRawValue(id, Content(*lines.front()), msg.pMemCp);
    void* const joined = DecodeJoinedLines(*raw, msg.pMemCp);
    // One bad line spoils the joined list, so the lines are then tried one at a time and the good
    // ones kept.
    return joined != nullptr ? joined : DecodeEachLine(*raw, msg.pMemCp);
  }
  return nullptr;
}

uint32_t SipParseHeader(SipMemCp* memCp, SipHdrId id, std::string_view text, void* value, SipParseDetail& detail) {
  // A header value may be empty, so here the bare terminator is accepted, which HasContent
  // refuses.
  const bool sized = HasContent(text) || text.size() == kSipParseTerminatorLength;
  if (memCp == nullptr || value == nullptr || !SipDsmIsValidHdrId(id) || !sized) return kSipBadArgument;
  // `value` must have room for HeaderValueSize(id) bytes. The id has been checked by now, and the
  // value starts from zero whatever it held before.
  std::memset(value, 0, decoder::HeaderValueSize(id));
  return decoder::DecodeHeaderValue(id, Content(text), value, memCp, detail);
}

uint32_t SipParseHostPort(SipMemCp* memCp, std::string_view text, SipHostPort& out, SipParseDetail& detail) {
  if (memCp == nullptr || !HasContent(text)) return kSipBadArgument;
  out = {};
  detail = {};
  decoder::Cursor in(Content(text), decoder::kHostPortSyntax, memCp, detail.stError);
  decoder::SipDecodeHostPortBuf(in, out);
  // Read whether or not the decoding succeeded, so the caller also learns how far a failed one
  // came.
  detail.ulConsumed = in.Consumed();
  return in.Code();
}

uint32_t SipParseUri(SipMemCp* memCp, std::string_view text, SipAddrSpec& out, SipHdrErrDetail& detail) {
  if (memCp == nullptr || !HasContent(text)) return kSipBadArgument;
  out = {};
  detail = {};
  decoder::Cursor in(Content(text), decoder::kUriSyntax, memCp, detail);
  decoder::SipDecodeUriBuf(in, out);
  // The outcome is kept by the cursor, which is why the decoding call itself is not checked.
  return in.Code();
}

/*
 * Reads a part's header block into `headers`, one line per round, until the empty line.
 * `DecodePartHeaders` moves past the name, and `DecodeLine` chooses where the value goes and
 * reports its length through `consumed`. A content header with a syntax error is dropped, while
 * other failures end the reading and leave what was already stored in `headers`.
 */
#include "message/decoder/part_headers.h"

#include "message/decoder/header_line.h"
#include "message/decoder/header_table.h"
#include "message/decoder/lexer/build.h"
#include "message/model/header_operations.h"
#include "platform/util/result.h"

namespace decoder {
namespace {

// A part that fails is reported by its code alone, so no error detail is kept here.

template <typename Value>
uint32_t DecodeContentHeader(SipMemCp* memCp, SipHdrId id, std::string_view text, Value*& slot, size_t& consumed) {
  // A content header that comes again while its slot is filled fails the part, whatever its value.
  if (slot != nullptr) return kSipFailure;
  slot = SipMmNew<Value>(memCp);
  if (slot == nullptr) return kSipNoMemory;
  SipParseDetail detail;
  const uint32_t code = DecodeHeaderValue(id, text, slot, memCp, detail);
  // After a failure the decoder may have stopped anywhere, so the whole value is skipped and the
  // next round starts on a new line.
  consumed = code == kSipOk ? detail.ulConsumed : MatchValueAndLineEnd(text);
  if (code == kSipOk) return kSipOk;
  SipDsmFreeHdr(id, memCp, slot);
  // An accepted code here means that the value was good but the reading cannot go on normally, so
  // it fails the part like a fatal one.
  return IsAccepted(code) || IsFatal(code) ? kSipFailure : kSipOk;
}

uint32_t DecodeLine(SipMemCp* memCp, const HeaderLine& line, std::string_view value, SipMimeHdrs& headers,
                    size_t& consumed) {
  // Generic because each slot points to a type of its own.
  const auto into = [&](auto*& slot) { return DecodeContentHeader(memCp, line.enId, value, slot, consumed); };
  switch (line.enId) {
    case SipHdrId::ContentDisposition: return into(headers.pstContentDisposition);
    case SipHdrId::ContentEncoding: return into(headers.pstContentEncoding);
    case SipHdrId::ContentLanguage: return into(headers.pstContentLanguage);
    case SipHdrId::ContentLength: return into(headers.pstContentLength);
    case SipHdrId::ContentType: return into(headers.pstContentType);
    default: break;
  }
  SipHdrErrDetail unused{};
  Cursor build({}, kDriverSyntax, memCp, unused);
  SipExtHdr* const header = SipParseAppendListItem(build, headers);
  if (header == nullptr || !build.Store(line.name, header->strHdrName)) return build.Code();
  return DecodeExtensionValue(memCp, value, header->strHdrValue, consumed);
}

}  // namespace

uint32_t DecodePartHeaders(SipMemCp* memCp, std::string_view text, size_t& position, SipMimeHdrs& headers) {
  for (;;) {
    const HeaderLine line = SplitHeaderLine(From(text, position));
    if (line.enKind != LineKind::Header) return line.enKind == LineKind::EndOfBlock ? kSipOk : kSipFailure;
    position += line.ulValueOffset;
    size_t consumed = 0;
    SIP_TRY(DecodeLine(memCp, line, From(text, position), headers, consumed));
    // Added only after the line was read, so a failure leaves the position at the start of the
    // value.
    position += consumed;
  }
}

}  // namespace decoder

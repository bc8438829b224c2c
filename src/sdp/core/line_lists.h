// Writes the lines of a list, each behind its letter and ahead of its line end. The engine writes a list through the
// encoder that the registry has for its line; a line module whose lines come by the dozen, such as a=, registers one
// for the whole list instead, which calls its own encoder directly.
#pragma once

#include "sdp/core/values.h"

namespace sdp {

// A parsed line and its line end, written at `at` with `put` (see SdpPutFn) before `limit`, a LineLimit, and the end of
// them; null where it was not.
template <class Record>
char* PutLineAt(SdpPutFn put, const SdpElement<Record>& element, char* at, const char* limit, const SdpCursor& out) {
  if (put == nullptr || !element.IsParsed()) return nullptr;
  char* const end = put(&element.stValue, at, limit, out);
  return end != nullptr ? PutLineEnd(end) : nullptr;
}

// The same in the window of a staged cursor, moving it past the line, and whether it was written.
template <class Record>
bool PutLine(SdpPutFn put, const SdpElement<Record>& element, SdpCursor& out) {
  const char* const limit = LineLimit(out);
  char* const end = limit != nullptr ? PutLineAt(put, element, out.pcOutput + out.usOffset, limit, out) : nullptr;
  if (end == nullptr) return false;
  out.usOffset = static_cast<uint16_t>(end - out.pcOutput);
  return true;
}

// `encode` takes the record of a parsed line.
template <class Record, class Encode>
uint32_t EncodeCheckedLine(SdpLine line, Encode encode, const SdpElement<Record>& element, SdpCursor& out) {
  switch (element.enKind) {
    case SdpElementKind::Unparsed: SIP_TRY(SdpEncodeTextLine(LevelOf(line), line, element.stText, out)); break;
    case SdpElementKind::Parsed: SIP_TRY(encode(element.stValue, out)); break;
    default: return kSdpWrongKind;
  }
  return WriteLineEnd(out);
}

// `put`, which may be null, writes what `encode` writes on success.
template <class Record, class Encode>
uint32_t EncodeLine(SdpLine line, Encode encode, const SdpElement<Record>& element, SdpCursor& out,
                    SdpPutFn put = nullptr) {
  return PutLine(put, element, out) ? kSdpOk : EncodeCheckedLine(line, encode, element, out);
}

// The puts of the lines of a list, as PutLinesInWindow takes them.
template <class Record>
auto LinePuts(SdpPutFn put) {
  return [put](const SdpElement<Record>& element, char* at, const char* limit, const SdpCursor& out) {
    return PutLineAt(put, element, at, limit, out);
  };
}

// The lines of a list from `declined`, the first that `put` declined after the context's lines became the list's: that
// one with `encode`, and the others as EncodeLines writes them. The codecs may look at the place of the line in its
// list, as they do while decoding.
template <class Record, class Encode>
uint32_t EncodeLinesFrom(SdpLine line, Encode encode, const SdpList<SdpElement<Record>>& list, uint16_t declined,
                         SdpCursor& out, SdpPutFn put) {
  for (uint16_t i = declined; i < list.usCount; i = PutLinesInWindow(out, LinePuts<Record>(put), list, i + 1)) {
    out.stCtx.usItemIndex = i;
    SIP_TRY(EncodeCheckedLine(line, encode, list[i], out));
  }
  return kSdpOk;
}

template <class Record, class Encode>
uint32_t EncodeLines(SdpLine line, Encode encode, const SdpList<SdpElement<Record>>& list, SdpCursor& out,
                     SdpPutFn put = nullptr) {
  return EncodeLinesFrom(line, encode, list, PutLinesInWindow(out, LinePuts<Record>(put), list, 0), out, put);
}

}  // namespace sdp

// Writes the lines of a list, each behind its letter and ahead of its line end. The engine writes a list through the
// encoder that the registry has for its line; a line module whose lines come by the dozen, such as a=, registers one
// for the whole list instead, which calls its own encoder directly.
#pragma once

#include "sdp/core/values.h"

namespace sdp {

// `encode` takes the record of a parsed line.
template <class Record, class Encode>
uint32_t EncodeLine(SdpLine line, Encode encode, const SdpElement<Record>& element, SdpCursor& out) {
  switch (element.enKind) {
    case SdpElementKind::Unparsed: SIP_TRY(SdpEncodeTextLine(LevelOf(line), line, element.stText, out)); break;
    case SdpElementKind::Parsed: SIP_TRY(encode(element.stValue, out)); break;
    default: return kSdpWrongKind;
  }
  return WriteLineEnd(out);
}

// The codecs may look at the place of the line in its list, as they do while decoding.
template <class Record, class Encode>
uint32_t EncodeLines(SdpLine line, Encode encode, const SdpList<SdpElement<Record>>& list, SdpCursor& out) {
  out.stCtx.ppvItems = list.ppvItems;
  for (uint16_t i = 0; i < list.usCount; ++i) {
    out.stCtx.usItemIndex = i;
    SIP_TRY(EncodeLine(line, encode, list[i], out));
  }
  return kSdpOk;
}

// The registry's form of an encoder of lists of one kind of record.
template <class Record, auto encode>
uint32_t LinesEncoder(SdpLine line, const SdpAnyList& lines, SdpCursor& out) {
  return EncodeLines(line, encode, static_cast<const SdpList<SdpElement<Record>>&>(lines), out);
}

}  // namespace sdp

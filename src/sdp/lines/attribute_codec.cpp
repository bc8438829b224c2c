// a=<name>[:<value>]. The value is left to the codec registered for the name; without one it is kept as text.
#include <cstring>

#include "sdp/core/line_lists.h"
#include "sdp/core/recent_words.h"
#include "sdp/lines/line_codecs.h"
#include "sdp/lines/registration.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0x1F00;
constexpr uint32_t kEncode = 0x2000;

const SdpCodec& CodecOf(const SdpAttr& attr) { return SdpCodecOf(SdpLevel::Attr, attr.stName.usId); }

uint32_t DecodeAttribute(SdpCursor& in, SdpAttr& attr) {
  SDP_STEP(
      in, kDecode,
      DecodeWord<chars::kByteString, until::kColonOrLineEnd>(in, SdpTable::AttrName, SdpUnknown::Keep, attr.stName));
  attr.enKind = SdpValueKind::None;
  if (!in.Accept(':')) return kSdpOk;
  if (const SdpDecodeFn decode = CodecOf(attr).pfnDecode) {
    in.SkipBlanks();
    return decode(in, &attr);
  }
  attr.enKind = SdpValueKind::Text;
  SDP_STEP(in, kDecode + 1, ReadToLineEnd(in, attr.stText));
  return kSdpOk;
}

uint32_t EncodeParsedValue(const SdpAttr& attr, const SdpCodec& codec, SdpCursor& out) {
  const bool isRecord = attr.enKind == SdpValueKind::Record;
  const SdpEncodeFn encode = codec.pfnEncode;
  if (encode == nullptr) return isRecord && attr.pvRecord != nullptr ? kSdpNoCodec : kSdpWrongKind;
  if (isRecord && attr.pvRecord == nullptr) return kSdpNoSuchItem;
  SIP_TRY(Put(out, ':'));
  return encode(&attr, out);
}

uint32_t EncodeAttribute(const SdpAttr& attr, SdpCursor& out) {
  const SdpAttrHead head =
      attr.stName.IsKnown() ? SdpAttrHeadOf(out.stCtx.pstKeptAttrs, attr.stName.usId) : SdpAttrHead{};
  SDP_STEP(out, kEncode, WritePair(out, 'a', '='));
  if (head.pstName == nullptr || !PutPaddedWord(*head.pstName, out)) {
    SDP_STEP(out, kEncode + 1, SdpEncodeToken(SdpTable::AttrName, attr.stName, out));
  }
  if (attr.enKind == SdpValueKind::None) return kSdpOk;
  if (attr.enKind != SdpValueKind::Text) {
    return EncodeParsedValue(attr, head.pstCodec != nullptr ? *head.pstCodec : CodecOf(attr), out);
  }
  SDP_STEP(out, kEncode + 2, SdpEncodeTextLine(SdpLevel::Attr, SdpLine::Attr, attr.stText, out));
  return kSdpOk;
}

// The value of the line as EncodeAttribute writes it behind the ":", at `at`, and the end of it; null where it is to
// write it. `codecOf` gives the attribute's codec, where it is known; it is asked only for a value that is no text.
template <class CodecOf>
char* PutValue(const SdpAttr& attr, CodecOf codecOf, char* at, const char* limit, const SdpCursor& out) {
  if (attr.enKind == SdpValueKind::Text) {
    const std::string_view text = attr.stText.View();
    if (text.empty() || !HasRoom(at, limit, text.size())) return nullptr;
    RoomWriter value(at);
    value.Put(text);
    return value.At();
  }
  const SdpCodec* const codec = codecOf();
  if (codec == nullptr || codec->pfnPut == nullptr) return nullptr;
  return codec->pfnPut(&attr, at, limit, out);
}

// A parsed line of an attribute whose slot among `kept` has its registered name and codec: "a=" and the name in a
// short move where the name fits one, then the value behind a ":"; the line, with its line end, before `limit`, a
// LineLimit, and the end of it. Null where EncodeAttribute is to write it, which fills the slot.
char* PutAttributeLine(const SdpKeptAttr* kept, const SdpElement<SdpAttr>& element, char* at, const char* limit,
                       const SdpCursor& out) {
  constexpr std::string_view kLetter = "a=";
  const SdpAttr& attr = element.stValue;
  const uint16_t id = attr.stName.usId;  // That of a name that is not registered keeps no name.
  if (!element.IsParsed() || id >= SdpKeptAttr::kSlots) return nullptr;
  const SdpStr* const name = kept[id].pstName.load(std::memory_order_relaxed);
  const SdpCodec* const codec = kept[id].pstCodec.load(std::memory_order_relaxed);
  if (name == nullptr || codec == nullptr || name->ulLen > kShortCopyMost ||
      !HasRoom(at, limit, kLetter.size() + kShortCopyMost + sizeof(':'))) {
    return nullptr;
  }
  std::memcpy(at, kLetter.data(), kLetter.size());
  char* end = at + kLetter.size() + PutShortWord(at + kLetter.size(), *name);
  if (attr.enKind != SdpValueKind::None) {
    *end = ':';
    end = PutValue(
        attr, [codec] { return codec; }, end + sizeof(':'), limit, out);
  }
  return end != nullptr ? PutLineEnd(end) : nullptr;
}

// The lines of the list from `first` on that PutAttributeLine writes, as PutLinesInWindow writes them.
uint16_t PutAttributeLines(const SdpAttrList& list, uint16_t first, SdpCursor& out) {
  const SdpKeptAttr* const kept = out.stCtx.pstKeptAttrs;
  const auto putLine = [kept](const SdpElement<SdpAttr>& element, char* at, const char* limit, const SdpCursor& to) {
    return PutAttributeLine(kept, element, at, limit, to);
  };
  return kept != nullptr ? PutLinesInWindow(out, putLine, list, first) : first;
}

// The lines from the one that PutAttributeLine declined on: that one through the engine's writer of a line, and the
// others as EncodeAttributes writes them.
uint32_t EncodeAttributesFrom(SdpLine line, const SdpAttrList& list, uint16_t declined, SdpCursor& out) {
  const auto encode = [](const SdpAttr& attr, SdpCursor& to) { return EncodeAttribute(attr, to); };
  for (uint16_t i = declined; i < list.usCount; i = PutAttributeLines(list, i + 1, out)) {
    out.stCtx.usItemIndex = i;
    SIP_TRY(EncodeLine(line, encode, list[i], out));
  }
  return kSdpOk;
}

// Most lines of a list go through PutAttributeLine, the others through the engine's writer of a line. One for each
// line, which it knows without holding it.
template <SdpLine kLine>
uint32_t EncodeAttributes(SdpLine, const SdpAnyList& lines, SdpCursor& out) {
  const auto& list = static_cast<const SdpAttrList&>(lines);
  const uint16_t declined = PutAttributeLines(list, 0, out);
  return declined < list.usCount ? EncodeAttributesFrom(kLine, list, declined, out) : kSdpOk;
}

constexpr struct {
  SdpLine enLine;
  SdpEncodeLinesFn pfnEncodeLines;
} kAttributeLines[] = {
    {SdpLine::Attr, EncodeAttributes<SdpLine::Attr>},
    {SdpLine::MediaAttr, EncodeAttributes<SdpLine::MediaAttr>},
};

}  // namespace

uint32_t SdpRegParmLineA() {
  for (const auto& lines : kAttributeLines) {
    SIP_TRY(RegisterLine(lines.enLine, Decoder<DecodeAttribute>, Encoder<EncodeAttribute>));
    SIP_TRY(SdpRegLinesEncoder(lines.enLine, lines.pfnEncodeLines));
  }
  SIP_TRY(RegisterCoreAttributes());
  return RegisterFmtpAttribute();
}

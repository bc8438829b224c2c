// a=<name>[:<value>]. The value is left to the codec registered for the name; without one it is kept as text.
#include <cstring>

#include "platform/util/short_copy.h"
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

// "a=" and a registered name in one move, where the stage's window has room for the name's padding: the bytes past
// the name are overwritten by what follows or never handed over.
bool PutHead(const SdpStr* name, SdpCursor& out) {
  constexpr std::string_view kHead = "a=";
  if (name == nullptr || name->ulLen > kShortCopyMost || out.pstStage == nullptr ||
      SdpCursorGetRemain(out) < kHead.size() + kShortCopyMost) {
    return false;
  }
  char* const place = out.pcOutput + out.usOffset;
  std::memcpy(place, kHead.data(), kHead.size());
  std::memcpy(place + kHead.size(), name->pcData, kShortCopyMost);
  out.usOffset += static_cast<uint16_t>(kHead.size() + name->ulLen);
  return true;
}

// Inlined into the writer of a= lists, where nearly every attribute line is written.
[[gnu::always_inline]] inline uint32_t EncodeAttribute(const SdpAttr& attr, SdpCursor& out) {
  const SdpAttrHead head =
      attr.stName.IsKnown() ? SdpAttrHeadOf(out.stCtx.pstKeptAttrs, attr.stName.usId) : SdpAttrHead{};
  if (!PutHead(head.pstName, out)) {
    SDP_STEP(out, kEncode, WritePair(out, 'a', '='));
    SDP_STEP(out, kEncode + 1, SdpEncodeToken(SdpTable::AttrName, attr.stName, out));
  }
  if (attr.enKind == SdpValueKind::None) return kSdpOk;
  if (attr.enKind != SdpValueKind::Text) {
    return EncodeParsedValue(attr, head.pstCodec != nullptr ? *head.pstCodec : CodecOf(attr), out);
  }
  SDP_STEP(out, kEncode + 2, SdpEncodeTextLine(SdpLevel::Attr, SdpLine::Attr, attr.stText, out));
  return kSdpOk;
}

// The value of the line as EncodeAttribute writes it, behind the ":" where there is one, for which `at` has room.
char* PutValue(const SdpAttr& attr, const SdpCodec& codec, char* at, const char* limit, const SdpCursor& out) {
  if (attr.enKind == SdpValueKind::None) return at;
  if (attr.enKind == SdpValueKind::Text) {
    const std::string_view text = attr.stText.View();
    if (text.empty() || !HasRoom(at, limit, sizeof(':') + text.size())) return nullptr;
    RoomWriter value(at);
    value.Put(':');
    value.Put(text);
    return value.At();
  }
  if (codec.pfnPut == nullptr) return nullptr;
  *at = ':';
  return codec.pfnPut(&attr, at + 1, limit, out);
}

// A parsed line of a registered attribute whose value has a put, with the head, the value and the line end written
// with one look at the room each; null where EncodeAttribute is to write it.
char* PutAttributeLine(const SdpElement<SdpAttr>& element, char* at, const char* limit, const SdpCursor& out) {
  constexpr std::string_view kHead = "a=";
  const SdpAttr& attr = element.stValue;
  if (!element.IsParsed() || !attr.stName.IsKnown()) return nullptr;
  const SdpAttrHead head = SdpAttrHeadOf(out.stCtx.pstKeptAttrs, attr.stName.usId);
  if (head.pstName == nullptr || head.pstCodec == nullptr || head.pstName->ulLen > kShortCopyMost ||
      !HasRoom(at, limit, kHead.size() + kShortCopyMost + sizeof(':'))) {
    return nullptr;
  }
  std::memcpy(at, kHead.data(), kHead.size());
  at += kHead.size() + PutShortWord(at + kHead.size(), *head.pstName);
  at = PutValue(attr, *head.pstCodec, at, limit, out);
  if (at == nullptr || !HasRoom(at, limit, 2)) return nullptr;
  RoomWriter end(at);
  end.Put('\r', '\n');
  return end.At();
}

// Most lines of a list go through PutAttributeLine, the others through the engine's writer of a line.
uint32_t EncodeAttributes(SdpLine line, const SdpAnyList& lines, SdpCursor& out) {
  const auto& list = static_cast<const SdpAttrList&>(lines);
  const auto encode = [](const SdpAttr& attr, SdpCursor& to) { return EncodeAttribute(attr, to); };
  out.stCtx.ppvItems = list.ppvItems;
  for (uint16_t i = PutLinesInWindow(out, PutAttributeLine, list, 0); i < list.usCount;
       i = PutLinesInWindow(out, PutAttributeLine, list, i + 1)) {
    out.stCtx.usItemIndex = i;
    SIP_TRY(EncodeLine(line, encode, list[i], out));
  }
  return kSdpOk;
}

}  // namespace

uint32_t SdpRegParmLineA() {
  for (const SdpLine line : {SdpLine::Attr, SdpLine::MediaAttr}) {
    SIP_TRY(RegisterLine(line, Decoder<DecodeAttribute>, Encoder<EncodeAttribute>));
    SIP_TRY(SdpRegLinesEncoder(line, EncodeAttributes));
  }
  SIP_TRY(RegisterCoreAttributes());
  return RegisterFmtpAttribute();
}

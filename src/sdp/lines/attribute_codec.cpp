// a=<name>[:<value>]. The value is left to the codec registered for the name; without one it is kept as text.
#include "sdp/core/values.h"
#include "sdp/lines/line_codecs.h"
#include "sdp/lines/registration.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0x1F00;
constexpr uint32_t kEncode = 0x2000;

const SdpCodec& CodecOf(const SdpAttr& attr) { return SdpCodecOf(SdpLevel::Attr, attr.stName.usId); }

uint32_t DecodeAttribute(SdpCursor& in, SdpAttr& attr) {
  SDP_STEP(in, kDecode,
           SdpDecodeToken(in, chars::kByteString, until::kColonOrLineEnd, SdpTable::AttrName, SdpUnknown::Keep,
                          attr.stName));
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

uint32_t EncodeParsedValue(const SdpAttr& attr, SdpCursor& out) {
  const bool isRecord = attr.enKind == SdpValueKind::Record;
  const SdpEncodeFn encode = CodecOf(attr).pfnEncode;
  if (encode == nullptr) return isRecord && attr.pvRecord != nullptr ? kSdpNoCodec : kSdpWrongKind;
  if (isRecord && attr.pvRecord == nullptr) return kSdpNoSuchItem;
  SIP_TRY(Put(out, ':'));
  return encode(&attr, out);
}

uint32_t EncodeAttribute(const SdpAttr& attr, SdpCursor& out) {
  SDP_STEP(out, kEncode, WritePair(out, 'a', '='));
  SDP_STEP(out, kEncode + 1, SdpEncodeToken(SdpTable::AttrName, attr.stName, out));
  if (attr.enKind == SdpValueKind::None) return kSdpOk;
  if (attr.enKind != SdpValueKind::Text) return EncodeParsedValue(attr, out);
  SDP_STEP(out, kEncode + 2, SdpEncodeTextLine(SdpLevel::Attr, SdpLine::Attr, attr.stText, out));
  return kSdpOk;
}

}  // namespace

uint32_t SdpRegParmLineA() {
  for (const SdpLine line : {SdpLine::Attr, SdpLine::MediaAttr}) {
    SIP_TRY(RegisterLine(line, Decoder<DecodeAttribute>, Encoder<EncodeAttribute>));
  }
  SIP_TRY(RegisterCoreAttributes());
  return RegisterFmtpAttribute();
}

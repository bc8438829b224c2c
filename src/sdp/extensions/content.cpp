#include "sdp/extensions/content.h"

#include "sdp/core/pdu.h"
#include "sdp/core/recent_words.h"
#include "sdp/core/values.h"

using namespace sdp;

namespace {

constexpr uint32_t kBadLabel = 0xC501;
constexpr uint32_t kBadContent = 0xD501;
constexpr uint32_t kEncode = 0xD600;
constexpr SdpCharSet kValueEnds = " ,\r\n";

// A value that another module has registered is held and written by its text, like an unknown one.
constexpr bool IsForeign(uint16_t id) { return id > content::kAlt; }
constexpr bool HasText(uint16_t id) { return id == kSdpUnknownToken || IsForeign(id); }

uint32_t DecodeValue(SdpCursor& in, SdpToken& value) {
  const std::string_view text = in.Rest();
  SDP_STEP(in, kBadContent, DecodeWord<chars::kToken, kValueEnds>(in, SdpTable::Content, SdpUnknown::Keep, value));
  if (IsForeign(value.usId)) {
    SDP_CHECK(in, kEncode + 3, in.stCtx.bKeepUnknown);
    SIP_TRY(SdpPoolStrCopy(in.Pool(), text.substr(0, text.size() - in.Rest().size()), value.stText));
  }
  SkipBlanksBeforeLineEnd(in);
  return kSdpOk;
}

uint32_t EncodeValue(const SdpToken& value, SdpCursor& out) {
  if (HasText(value.usId)) return WriteSteps(out, kEncode + 1, value.stText);
  return WriteSteps(out, kEncode, Name(SdpTable::Content, value));
}

char* PutValue(const SdpToken& value, char* at, const char* limit, const SdpCursor& out) {
  const TokenEntry* word = HasText(value.usId) ? nullptr : WordInRoom(SdpTable::Content, value.usId, at, limit, out);
  if (word == nullptr) return nullptr;
  RoomWriter piece(at);
  piece.Put(word);
  return piece.At();
}

char* PutContent(const SdpList<SdpToken>& values, char* at, const char* limit, const SdpCursor& out) {
  return PutList(values, ',', PutValue, at, limit, out);
}

uint32_t DecodeContent(SdpCursor& in, SdpList<SdpToken>& values) {
  return SdpDecodeAttrList(in, values, ",", DecodeValue);
}

uint32_t EncodeContent(const SdpList<SdpToken>& values, SdpCursor& out) {
  return SdpEncodeAttrList(values, ",", EncodeValue, out);
}

}  // namespace

uint32_t SdpRegLabel(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::AttrName, {"label", attr::kLabel}, letterCase));
  return RegisterCodecs(SdpLevel::Attr, {AttrCodec<DecodeIdentifier<kBadLabel>, SdpEncodeStr>(attr::kLabel)});
}

uint32_t SdpRegContent(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::AttrName, {"content", attr::kContent}, letterCase));
  SIP_TRY(RegisterSeries(SdpTable::Content, {"slides", "speaker", "sl", "main", "alt"}, letterCase));
  return RegisterCodecs(SdpLevel::Attr, {AttrCodec<DecodeContent, EncodeContent, PutContent>(attr::kContent)});
}

uint32_t SdpGetMediaAttrLabel(const SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view& label) {
  return GetAttrIdentifier(Attrs(pdu, media), index, attr::kLabel, label);
}

uint32_t SdpSetMediaAttrLabel(SdpPdu& pdu, uint16_t media, std::string_view label, uint16_t* position) {
  return SetAttrIdentifier(Scope(pdu, media), attr::kLabel, label, position);
}

uint32_t SdpSetMediaAttrContent(SdpPdu& pdu, uint16_t media, const SdpToken& content, uint16_t* position,
                                uint16_t* itemPosition) {
  if (IsForeign(content.usId) && !KeepsUnknown(pdu)) return kEncode + 2;
  if (HasText(content.usId) && content.stText.ulLen == 0) return IsForeign(content.usId) ? kEncode + 3 : kEncode + 1;
  SdpPool& pool = *pdu.pstOwner;
  SdpToken* value = nullptr;
  SdpList<SdpToken>* values = nullptr;
  SIP_TRY(CloneRecord(pool, content, value));
  if (IsForeign(content.usId)) SIP_TRY(SdpPoolStrCopy(pool, content.stText, value->stText));
  SIP_TRY(GetOrAddAttrRecord(Scope(pdu, media), attr::kContent, values, position));
  return SdpListSetItem(pool, *values, value, itemPosition);
}

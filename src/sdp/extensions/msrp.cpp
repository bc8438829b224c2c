#include "sdp/extensions/msrp.h"

#include "sdp/core/values.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0x4900;
constexpr uint32_t kEncode = 0x4A00;
constexpr SdpCharSet kTypeEnds = " /\r\n";

constexpr bool IsTypeList(uint16_t id) { return id == attr::kAcceptTypes || id == attr::kAcceptWrappedTypes; }

// "*" / <type> "/" <subtype>
uint32_t DecodeType(SdpCursor& in, SdpMsrpType& type) {
  in.SkipBlanks();
  SDP_STEP(in, kDecode,
           SdpDecodeToken(in, chars::kByteString, kTypeEnds, SdpTable::MsrpType, SdpUnknown::Keep, type.stType));
  if (!in.Accept('/')) {
    SDP_CHECK(in, kDecode + 4, type.stType.usId == msrp_type::kAny);
    return kSdpOk;
  }
  SIP_TRY(SdpPoolNew(in.Pool(), type.pstSubtype));
  SDP_STEP(in, kDecode + 3,
           SdpDecodeToken(in, chars::kByteString, until::kSpaceOrLineEnd, SdpTable::MsrpType, SdpUnknown::Keep,
                          *type.pstSubtype));
  return kSdpOk;
}

uint32_t EncodeType(const SdpMsrpType& type, SdpCursor& out) {
  SIP_TRY(WriteSteps(out, kEncode + 8, Name(SdpTable::MsrpType, type.stType)));
  return type.pstSubtype != nullptr ? WriteSteps(out, kEncode + 9, '/', Name(SdpTable::MsrpType, *type.pstSubtype))
                                    : kSdpOk;
}

uint32_t DecodeTypes(SdpCursor& in, SdpList<SdpMsrpType>& types) {
  return SdpDecodeListSep(in, types, " ", DecodeType);
}

uint32_t EncodeTypes(const SdpList<SdpMsrpType>& types, SdpCursor& out) {
  SDP_STEP(out, kEncode + 12, SdpEncodeList(types, kSpaced, EncodeType, out));
  return kSdpOk;
}

uint32_t DecodeUri(SdpCursor& in, SdpStr& uri) {
  SDP_STEP(in, kDecode + 14, SdpCursorReadStr(in, chars::kByteString, until::kSpaceOrLineEnd, uri));
  return kSdpOk;
}

uint32_t DecodePath(SdpCursor& in, SdpList<SdpStr>& uris) { return SdpDecodeListSep(in, uris, " ", DecodeUri); }

uint32_t EncodePath(const SdpList<SdpStr>& uris, SdpCursor& out) {
  SDP_STEP(out, kEncode + 20, SdpEncodeList(uris, kSpaced, kPutItem, out));
  return kSdpOk;
}

}  // namespace

uint32_t SdpRegMsrp(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::Protocol, {"msrp/tcp", protocol::kMsrpTcp}, letterCase));
  SIP_TRY(RegisterSeries(SdpTable::AttrName, {"accept-types", "accept-wrapped-types"}, letterCase, attr::kAcceptTypes));
  SIP_TRY(RegisterWords(SdpTable::AttrName, {{"max-size", attr::kMaxSize}, {"path", attr::kPath}}));
  SIP_TRY(RegisterSeries(SdpTable::MsrpType, {"message", "cpim", "text", "plain", "html", "*"}));
  return RegisterCodecs(SdpLevel::Attr, {
                                            AttrCodec<DecodeTypes, EncodeTypes>(attr::kAcceptTypes),
                                            AttrCodec<DecodeTypes, EncodeTypes>(attr::kAcceptWrappedTypes),
                                            AttrCodec<SdpDecodeAttrNum, SdpEncodeAttrNum>(attr::kMaxSize),
                                            AttrCodec<DecodePath, EncodePath>(attr::kPath),
                                        });
}

uint32_t SdpGetMediaAttrMsrpAcceptType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t id,
                                       const SdpMsrpType*& type) {
  return IsTypeList(id) ? GetAttrListItem(Attrs(pdu, media), index, id, nth, type) : kSdpBadArgument;
}

uint32_t SdpSetMediaAttrMsrpAcceptType(SdpPdu& pdu, uint16_t media, const SdpToken& type, const SdpToken* subtype,
                                       uint16_t id, uint16_t* position, uint16_t* itemPosition) {
  if (!IsTypeList(id) || (subtype == nullptr && type.usId != msrp_type::kAny)) return kSdpBadArgument;
  SdpMsrpType item{};
  SIP_TRY(SdpCopyToken(*pdu.pstOwner, item.stType, type));
  if (subtype != nullptr) SIP_TRY(CloneRecord(*pdu.pstOwner, *subtype, item.pstSubtype));
  return AddAttrListItem(Scope(pdu, media), id, item, position, itemPosition);
}

uint32_t SdpGetMediaAttrMsrpPathCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count) {
  const SdpList<SdpStr>* uris = nullptr;
  SIP_TRY(GetAttrRecord(Attrs(pdu, media), index, attr::kPath, uris));
  count = uris->usCount;
  return kSdpOk;
}

uint32_t SdpGetMediaAttrMsrpPath(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                 std::string_view& uri) {
  const SdpStr* item = nullptr;
  SIP_TRY(GetAttrListItem(Attrs(pdu, media), index, attr::kPath, nth, item));
  uri = *item;
  return kSdpOk;
}

uint32_t SdpSetMediaAttrMsrpPath(SdpPdu& pdu, uint16_t media, std::string_view uri, uint16_t* position,
                                 uint16_t* itemPosition) {
  if (uri.empty()) return kSdpBadArgument;
  return AddAttrListItem(Scope(pdu, media), attr::kPath, SdpStr::Of(uri), position, itemPosition);
}

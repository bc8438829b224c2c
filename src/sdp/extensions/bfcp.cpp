/*
 * Parses, prints and gives access to the conference, user and floor attributes of BFCP media and
 * to a=fingerprint. The registration functions enter the names into the word tables and attach a
 * decode and encode pair to each attribute id; the line codecs then run through that registration.
 * Getters and setters work on the resulting records inside a PDU, found by media and attribute
 * index. Setters copy texts into the PDU's pool, and the floor id and media fingerprint setters
 * share FindOrAdd to choose between changing an attribute and adding one.
 */
#include "sdp/extensions/bfcp.h"

#include <algorithm>

#include "sdp/core/values.h"

using namespace sdp;

namespace {

// Each codec has its own base, and its steps add small offsets to it, so a failure code names both
// the attribute and the step. Offsets must stay below 0x100 to keep out of the next range.
constexpr uint32_t kConfIdDecode = 0xF100;
constexpr uint32_t kUserIdDecode = 0xF300;
constexpr uint32_t kFloorIdDecode = 0xF500;
constexpr uint32_t kFloorIdEncode = 0xF600;
constexpr uint32_t kRolesDecode = 0xF700;
constexpr uint32_t kRolesEncode = 0xF800;
constexpr uint32_t kFingerprintDecode = 0xF900;
constexpr uint32_t kFingerprintEncode = 0xFA00;

// A token kept as text for an unknown word is not one of these two ids, which is how the floor
// codec refuses foreign keywords.
constexpr bool IsStreamKeyword(uint16_t keyword) {
  return keyword == floor_keyword::kMstrm || keyword == floor_keyword::kMStream;
}

uint32_t DecodeRole(SdpCursor& in, SdpToken& role) {
  // An unknown role is kept as text rather than failing the line, so a list may hold roles without
  // an id in sdp::floor_role.
  SIP_TRY(SdpDecodeToken(in, chars::kByteString, until::kSpaceOrLineEnd, SdpTable::FloorRole, SdpUnknown::Keep, role));
  SkipBlanksBeforeLineEnd(in);
  return kSdpOk;
}

uint32_t DecodeRoles(SdpCursor& in, SdpList<SdpToken>& roles) {
  SDP_STEP(in, kRolesDecode, SdpDecodeListSep(in, roles, " ", DecodeRole));
  return kSdpOk;
}

uint32_t EncodeRoles(const SdpList<SdpToken>& roles, SdpCursor& out) {
  SDP_STEP(out, kRolesEncode, SdpEncodeList(roles, kSpaced, PutName<SdpTable::FloorRole>, out));
  return kSdpOk;
}

uint32_t DecodeStream(SdpCursor& in, SdpStr& stream) {
  SIP_TRY(SdpCursorReadStr(in, chars::kToken, until::kSpaceOrLineEnd, stream));
  SkipBlanksBeforeLineEnd(in);
  return kSdpOk;
}

// <floor id> [SP "mstrm:" <label> *(SP <label>)]
uint32_t DecodeFloorId(SdpCursor& in, SdpFloorId& floor) {
  SIP_TRY(DecodeIdentifier<kFloorIdDecode>(in, floor.stFloorId));
  // A floor id alone is complete, and the keyword and streams are then left untouched. For "1
  // mstrm:10 11" the id is 1, the keyword kMstrm and the streams 10 and 11.
  if (in.AtLineEnd()) return kSdpOk;
  SDP_STEP(in, kFloorIdDecode + 1,
           SdpDecodeToken(in, chars::kByteString, until::kColon, SdpTable::FloorStreamKeyword, SdpUnknown::Keep,
                          floor.stKeyword, SdpDelimiters::Skip));
  // Needed because the token read above accepts unknown words: it lets "label:10" through, and
  // this check turns it down.
  SDP_CHECK(in, kSdpFailed, IsStreamKeyword(floor.stKeyword.usId));
  SDP_STEP(in, kFloorIdDecode + 2, SdpDecodeListSep(in, floor.stStreams, " ", DecodeStream));
  return kSdpOk;
}

uint32_t EncodeFloorId(const SdpFloorId& floor, SdpCursor& out) {
  SIP_TRY(Put(out, floor.stFloorId));
  // The keyword decides whether streams are printed, not the list, so a record with kNone gives
  // the bare id.
  if (floor.stKeyword.usId == floor_keyword::kNone) return kSdpOk;
  SDP_CHECK(out, kSdpFailed, IsStreamKeyword(floor.stKeyword.usId));
  // Space, keyword and colon are one step, hence the stream list is step 1.
  SDP_STEP(out, kFloorIdEncode, Write(out, ' ', Name(SdpTable::FloorStreamKeyword, floor.stKeyword), ':'));
  SDP_STEP(out, kFloorIdEncode + 1, SdpEncodeList(floor.stStreams, kSpaced, kPutItem, out));
  return kSdpOk;
}

// <hash function> SP <fingerprint>
uint32_t DecodeFingerprint(SdpCursor& in, SdpFingerprint& print) {
  // A hash function missing from the table is kept as text. In "sha-1 4A:AD" the token ends at the
  // space, the blanks are skipped, and "4A:AD" becomes the fingerprint; the colons are part of it.
  SDP_STEP(
      in, kFingerprintDecode,
      SdpDecodeToken(in, chars::kByteString, until::kSpace, SdpTable::HashFunction, SdpUnknown::Keep, print.stHash));
  in.SkipBlanks();
  SDP_STEP(in, kFingerprintDecode + 1,
           SdpCursorReadStr(in, chars::kByteString, until::kSpaceOrLineEnd, print.stFingerprint));
  in.SkipBlanks();
  return kSdpOk;
}

uint32_t EncodeFingerprint(const SdpFingerprint& print, SdpCursor& out) {
  return WriteSteps(out, kFingerprintEncode, Name(SdpTable::HashFunction, print.stHash), ' ', print.stFingerprint);
}

// Unlike the generic setters, these refuse another attribute at the position instead of appending.
template <class Record>
uint32_t FindOrAdd(Scope scope, uint16_t id, Record*& record, uint16_t* position) {
  // Testing pstAttrs first also protects the dereference in the last line, which is reached only
  // when the position names an existing attribute.
  if (scope.pstAttrs == nullptr || !scope.pstAttrs->Names(position))
    return GetOrAddAttrRecord(scope, id, record, position);
  // Every failure becomes kSdpNotParsed here, an attribute of another kind included.
  return GetAttrRecord(scope.pstAttrs, *position, id, record) == kSdpOk ? kSdpOk : kSdpNotParsed;
}

}  // namespace

uint32_t SdpRegFingerprint(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::AttrName, {"fingerprint", attr::kFingerprint}, letterCase));
  // The names stand in the order of sdp::hash, from kSha1 to kMd2. A new name must take the same
  // place in both lists, or tokens get the wrong id.
  SIP_TRY(RegisterSeries(SdpTable::HashFunction, {"sha-1", "sha-224", "sha-256", "sha-384", "sha-512", "md5", "md2"},
                         letterCase));
  return RegisterCodecs(SdpLevel::Attr, {AttrCodec<DecodeFingerprint, EncodeFingerprint>(attr::kFingerprint)});
}

uint32_t SdpRegTcpTls(SdpCase letterCase) {
  SIP_TRY(RegisterWords(SdpTable::Protocol, {{"TCP", protocol::kTcp}, {"TCP/TLS", protocol::kTcpTls}}));
  return SdpRegFingerprint(letterCase);
}

uint32_t SdpRegBFCPRfc4583(SdpCase letterCase) {
  // Protocol names are matched without regard to case whatever letterCase says; that argument
  // governs the attribute, keyword and role names below. The ids run on from kTcpBfcp in this
  // order.
  SIP_TRY(RegisterSeries(SdpTable::Protocol, {"TCP/BFCP", "TCP/TLS/BFCP", "UDP/BFCP", "UDP/TLS/BFCP"}, SdpCase::Ignore,
                         protocol::kTcpBfcp));
  SIP_TRY(RegisterWords(SdpTable::AttrName,
                        {{"confid", attr::kConfId},
                         {"userid", attr::kUserId},
                         {"floorid", attr::kFloorId},
                         {"floorctrl", attr::kFloorCtrl}},
                        letterCase));
  SIP_TRY(RegisterSeries(SdpTable::FloorStreamKeyword, {"mstrm", "m-stream"}, letterCase));
  SIP_TRY(RegisterSeries(SdpTable::FloorRole, {"c-only", "s-only", "c-s"}, letterCase));
  SIP_TRY(RegisterCodecs(SdpLevel::Attr, {
                                             AttrCodec<DecodeIdentifier<kConfIdDecode>, SdpEncodeStr>(attr::kConfId),
                                             AttrCodec<DecodeIdentifier<kUserIdDecode>, SdpEncodeStr>(attr::kUserId),
                                             AttrCodec<DecodeFloorId, EncodeFloorId>(attr::kFloorId),
                                             AttrCodec<DecodeRoles, EncodeRoles>(attr::kFloorCtrl),
                                         }));
  // BFCP registration includes a=fingerprint, so its callers need no separate SdpRegFingerprint.
  return SdpRegFingerprint(letterCase);
}

uint32_t SdpGetMediaAttrConfId(const SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view& id) {
  return GetAttrIdentifier(Attrs(pdu, media), index, attr::kConfId, id);
}

uint32_t SdpGetMediaAttrUserId(const SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view& id) {
  return GetAttrIdentifier(Attrs(pdu, media), index, attr::kUserId, id);
}

uint32_t SdpSetMediaAttrConfId(SdpPdu& pdu, uint16_t media, std::string_view id, uint16_t* position) {
  return SetAttrIdentifier(Scope(pdu, media), attr::kConfId, id, position);
}

uint32_t SdpSetMediaAttrUserId(SdpPdu& pdu, uint16_t media, std::string_view id, uint16_t* position) {
  return SetAttrIdentifier(Scope(pdu, media), attr::kUserId, id, position);
}

uint32_t SdpGetMediaAttrFloorCtrlAttrib(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                        const SdpList<SdpToken>** roles, const SdpToken** role) {
  // nth matters only when role is asked for. The list is handed out before the lookup, so *roles
  // is set even when nth turns out not to exist.
  if (roles == nullptr && role == nullptr) return kSdpBadArgument;
  const SdpList<SdpToken>* list = nullptr;
  SIP_TRY(GetAttrRecord(Attrs(pdu, media), index, attr::kFloorCtrl, list));
  if (roles != nullptr) *roles = list;
  return role != nullptr ? SdpListGetItem(*list, nth, *role) : kSdpOk;
}

uint32_t SdpSetMediaAttrFloorCtrlAttrib(SdpPdu& pdu, uint16_t media, std::span<const SdpToken> roles,
                                        uint16_t* position) {
  if (roles.empty()) return kSdpBadArgument;
  SdpList<SdpToken> copies{};
  SdpList<SdpToken>* list = nullptr;
  // All roles are copied into a local list before the attribute is looked up or added, so a failed
  // copy leaves the attributes as they were. The finished list then replaces the old one whole:
  // setting c-s over c-only and s-only leaves just c-s.
  for (const SdpToken& role : roles) SIP_TRY(SdpListSetCopy(*pdu.pstOwner, copies, role));
  SIP_TRY(GetOrAddAttrRecord(Scope(pdu, media), attr::kFloorCtrl, list, position));
  *list = copies;
  return kSdpOk;
}

uint32_t SdpGetMediaAttrFloorIdAttrib(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                      const SdpFloorId** floor, std::string_view* stream) {
  const SdpFloorId* record = nullptr;
  SIP_TRY(GetAttrRecord(Attrs(pdu, media), index, attr::kFloorId, record));
  // Set before the stream is looked up, so the caller has the record even if the stream request
  // fails. A floor without a keyword answers kSdpBadArgument, an index past the end
  // kSdpNoSuchItem: with two streams, nth 2 is the first refused.
  if (floor != nullptr) *floor = record;
  if (stream == nullptr) return kSdpOk;
  if (!IsStreamKeyword(record->stKeyword.usId)) return kSdpBadArgument;
  if (nth >= record->stStreams.usCount) return kSdpNoSuchItem;
  *stream = record->stStreams[nth];
  return kSdpOk;
}

uint32_t SdpSetMediaAttrFloorIdAttrib(SdpPdu& pdu, uint16_t media, std::string_view floorId, uint16_t keyword,
                                      std::span<const std::string_view> streams, uint16_t* position) {
  const Scope scope(pdu, media);
  // An empty floorId is allowed only for an attribute that is already there, since a new one would
  // have no id.
  const bool exists = scope.pstAttrs != nullptr && scope.pstAttrs->Names(position);
  // Keyword and streams must agree: kMstrm without streams is refused, and so is kNone with a
  // stream. All arguments are checked before the PDU is touched.
  const bool matched = streams.empty() ? keyword == floor_keyword::kNone : IsStreamKeyword(keyword);
  const bool blank = std::find(streams.begin(), streams.end(), "") != streams.end();
  if (!matched || blank || (floorId.empty() && !exists)) return kSdpBadArgument;

  SdpFloorId* floor = nullptr;
  SIP_TRY(FindOrAdd(scope, attr::kFloorId, floor, position));
  if (!floorId.empty()) SIP_TRY(SdpPoolStrCopy(scope.Pool(), floorId, floor->stFloorId));
  // Writing to explicit slots 0, 1, 2 puts the given streams at the front of an existing list
  // instead of behind its old ones.
  uint16_t slot = 0;
  for (const std::string_view stream : streams) {
    SIP_TRY(SdpListSetCopy(scope.Pool(), floor->stStreams, SdpStr::Of(stream), &slot));
    ++slot;
  }
  // Without streams the old keyword stays, so a call that only changes the id keeps the floor's
  // streams usable.
  if (!streams.empty()) floor->stKeyword = SdpToken::Of(keyword);
  return kSdpOk;
}

uint32_t SdpAddMediaAttrFloorIdStream(SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view stream,
                                      uint16_t* position) {
  SdpFloorId* floor = nullptr;
  const uint32_t result = GetAttrRecord(Attrs(pdu, media), index, attr::kFloorId, floor);
  // A missing attribute and an empty stream both count as bad arguments; any other lookup failure
  // is reported as kSdpNotParsed below.
  if (result == kSdpNoSuchItem || stream.empty()) return kSdpBadArgument;
  return result == kSdpOk ? SdpListSetCopy(*pdu.pstOwner, floor->stStreams, SdpStr::Of(stream), position)
                          : kSdpNotParsed;
}

uint32_t SdpSetMediaAttrFingerPrintParam(SdpPdu& pdu, uint16_t media, const SdpFingerprint& fingerprint,
                                         uint16_t* position) {
  if (fingerprint.stFingerprint.ulLen == 0) return kSdpBadArgument;
  SdpFingerprint* record = nullptr;
  // The empty fingerprint was refused first, so no attribute is added for it.
  SIP_TRY(FindOrAdd(Scope(pdu, media), attr::kFingerprint, record, position));
  return CopyRecord(*pdu.pstOwner, *record, fingerprint);
}

uint32_t SdpSetSessionAttrFingerPrintParam(SdpPdu& pdu, const SdpFingerprint& fingerprint, uint16_t* position) {
  if (fingerprint.stFingerprint.ulLen == 0) return kSdpBadArgument;
  // Session level goes through the generic SetAttrValue and not FindOrAdd, so another attribute at
  // the position is not refused as it is at media level.
  return SetAttrValue(Scope(pdu), attr::kFingerprint, fingerprint, position);
}

// The attributes of a BFCP stream (RFC 4583) and a=fingerprint (RFC 4572). Getters answer kSdpWrongKind for another
// attribute and kSdpNotParsed for one without a parsed value.
#pragma once

#include <span>

#include "sdp/core/cursor.h"
#include "sdp/lines/attribute_scope.h"

// clang-format off
namespace sdp::floor_role {
enum : uint16_t { kClientOnly = 1, kServerOnly, kClientAndServer };
}
namespace sdp::floor_keyword {
enum : uint16_t { kNone = 0, kMstrm, kMStream };
}
namespace sdp::hash {
enum : uint16_t { kSha1 = 1, kSha224, kSha256, kSha384, kSha512, kMd5, kMd2 };
}
// clang-format on

struct SdpFingerprint {
  SdpToken stHash;
  SdpStr stFingerprint;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stHash, stFingerprint); }
};

struct SdpFloorId {
  SdpStr stFloorId;
  SdpToken stKeyword;
  SdpList<SdpStr> stStreams;  // Empty without a keyword.
};

uint32_t SdpRegBFCPRfc4583(SdpCase letterCase);

// For users without BFCP: a=fingerprint alone, or with the protocols "TCP" and "TCP/TLS".
uint32_t SdpRegFingerprint(SdpCase letterCase);
uint32_t SdpRegTcpTls(SdpCase letterCase);

uint32_t SdpGetMediaAttrConfId(const SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view& id);
uint32_t SdpGetMediaAttrUserId(const SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view& id);
uint32_t SdpSetMediaAttrConfId(SdpPdu& pdu, uint16_t media, std::string_view id, uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrUserId(SdpPdu& pdu, uint16_t media, std::string_view id, uint16_t* position = nullptr);

// At least one output must be given.
uint32_t SdpGetMediaAttrFloorCtrlAttrib(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                        const SdpList<SdpToken>** roles, const SdpToken** role = nullptr);
uint32_t SdpSetMediaAttrFloorCtrlAttrib(SdpPdu& pdu, uint16_t media, std::span<const SdpToken> roles,
                                        uint16_t* position = nullptr);
inline uint32_t SdpAddMediaAttrFloorCtrlRole(SdpPdu& pdu, uint16_t media, const SdpToken& role,
                                             uint16_t* position = nullptr, uint16_t* rolePosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu, media), sdp::attr::kFloorCtrl, role, position, rolePosition);
}

// Both outputs are optional. The nth stream can be asked of a floor with a keyword only.
uint32_t SdpGetMediaAttrFloorIdAttrib(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                      const SdpFloorId** floor, std::string_view* stream = nullptr);

// Streams come with a keyword and not without. An attribute at the position must be an a=floorid; it keeps its id when
// none is given, and its streams are replaced from the start.
uint32_t SdpSetMediaAttrFloorIdAttrib(SdpPdu& pdu, uint16_t media, std::string_view floorId, uint16_t keyword,
                                      std::span<const std::string_view> streams, uint16_t* position = nullptr);
uint32_t SdpAddMediaAttrFloorIdStream(SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view stream,
                                      uint16_t* position = nullptr);

inline uint32_t SdpGetMediaAttrFingerPrintParam(const SdpPdu& pdu, uint16_t media, uint16_t index,
                                                const SdpFingerprint*& fingerprint) {
  return sdp::GetAttrRecord(sdp::Attrs(pdu, media), index, sdp::attr::kFingerprint, fingerprint);
}
inline uint32_t SdpGetSessionAttrFingerPrintParam(const SdpPdu& pdu, uint16_t index,
                                                  const SdpFingerprint*& fingerprint) {
  return sdp::GetAttrRecord(sdp::Attrs(pdu), index, sdp::attr::kFingerprint, fingerprint);
}
uint32_t SdpSetMediaAttrFingerPrintParam(SdpPdu& pdu, uint16_t media, const SdpFingerprint& fingerprint,
                                         uint16_t* position = nullptr);
uint32_t SdpSetSessionAttrFingerPrintParam(SdpPdu& pdu, const SdpFingerprint& fingerprint,
                                           uint16_t* position = nullptr);

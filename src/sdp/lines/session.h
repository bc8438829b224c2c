// The lines of a session description other than m= and a=. Getters answer kSdpNoSuchItem for a line that is not there
// and kSdpNotParsed for one that is held as text.
#pragma once

#include "sdp/core/model.h"

inline uint32_t SdpGetSessionOrigin(const SdpPdu& pdu, const SdpOrigin*& origin) {
  return SdpElemGetParsed(pdu.pstOrigin, origin);
}
uint32_t SdpSetSessionOrigin(SdpPdu& pdu, std::string_view user, std::string_view sessionId, std::string_view version,
                             uint16_t netType, uint16_t addrType, std::string_view address);

uint32_t SdpGetSessionName(const SdpPdu& pdu, std::string_view& name);
uint32_t SdpSetSessionName(SdpPdu& pdu, std::string_view name);

inline uint32_t SdpGetSessionConnection(const SdpPdu& pdu, const SdpConnection*& connection) {
  return SdpElemGetParsed(pdu.pstConnection, connection);
}

// IP6 has no TTL. For any other address type an address count needs one.
uint32_t SdpSetSessionConnection(SdpPdu& pdu, uint16_t netType, uint16_t addrType, std::string_view address,
                                 std::optional<uint8_t> ttl = {}, std::optional<uint32_t> addressCount = {});

inline uint16_t SdpGetSessionBandwidthCount(const SdpPdu& pdu) { return pdu.stBandwidths.usCount; }
inline uint32_t SdpGetSessionBandwidth(const SdpPdu& pdu, uint16_t index, const SdpBandwidth*& bandwidth) {
  return SdpListGetParsedItem(pdu.stBandwidths, index, bandwidth);
}
uint32_t SdpSetSessionBandwidthToken(SdpPdu& pdu, const SdpToken& type, uint32_t value, uint16_t* position = nullptr);
inline uint32_t SdpSetSessionBandwidth(SdpPdu& pdu, uint16_t type, uint32_t value, uint16_t* position = nullptr) {
  return SdpSetSessionBandwidthToken(pdu, SdpToken::Of(type), value, position);
}
inline uint32_t SdpDelSessionBandwidth(SdpPdu& pdu, uint16_t index) { return SdpListRemove(pdu.stBandwidths, index); }

inline uint32_t SdpGetSessionTime(const SdpPdu& pdu, uint16_t index, const SdpTime*& time) {
  return SdpListGetParsedItem(pdu.stTimes, index, time);
}

// A t= that is replaced keeps its r= lines.
uint32_t SdpSetSessionTime(SdpPdu& pdu, uint32_t start, uint32_t stop, uint16_t* position = nullptr);

uint32_t SdpGetSessionRepeatCount(const SdpPdu& pdu, uint16_t time, uint16_t& count);
uint32_t SdpGetSessionRepeat(const SdpPdu& pdu, uint16_t time, uint16_t index, const SdpRepeat*& repeat);
uint32_t SdpGetSessionRepeatOffset(const SdpPdu& pdu, uint16_t time, uint16_t repeat, uint16_t index,
                                   const SdpTypedTime*& offset);
uint32_t SdpSetSessionRepeat(SdpPdu& pdu, uint16_t time, uint32_t interval, SdpTimeUnit intervalUnit, uint32_t duration,
                             SdpTimeUnit durationUnit, uint16_t* position = nullptr);
uint32_t SdpSetSessionRepeatOffset(SdpPdu& pdu, uint16_t time, uint16_t repeat, uint32_t value, SdpTimeUnit unit,
                                   uint16_t* position = nullptr);

uint32_t SdpGetSessionZoneCount(const SdpPdu& pdu, uint16_t& count);
uint32_t SdpGetSessionZone(const SdpPdu& pdu, uint16_t index, const SdpZoneAdjustment*& adjustment);
uint32_t SdpSetSessionZone(SdpPdu& pdu, uint32_t time, const SdpTypedTime& offset, uint16_t* position = nullptr);

inline uint32_t SdpGetSessionKey(const SdpPdu& pdu, const SdpKey*& key) { return SdpElemGetParsed(pdu.pstKey, key); }
uint32_t SdpSetSessionKey(SdpPdu& pdu, uint16_t method, std::string_view key = {});

// What the session's setters share with those of a media description.
namespace sdp {

uint32_t MakeConnection(SdpPool& pool, uint16_t netType, uint16_t addrType, std::string_view address,
                        std::optional<uint8_t> ttl, std::optional<uint32_t> addressCount, SdpConnection& connection);
uint32_t SetBandwidth(SdpPool& pool, SdpList<SdpElement<SdpBandwidth>>& lines, const SdpToken& type, uint32_t value,
                      uint16_t* position);
uint32_t SetKey(SdpPool& pool, SdpElement<SdpKey>*& line, uint16_t method, std::string_view key);

}  // namespace sdp

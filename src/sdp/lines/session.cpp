#include "sdp/lines/session.h"

namespace {

// Creates the line when there is none.
template <class Record>
uint32_t SetLine(SdpPool& pool, SdpElement<Record>*& line, const Record& record) {
  if (line == nullptr) SIP_TRY(SdpPoolNew(pool, line));
  SdpElemSetParsed(*line) = record;
  return kSdpOk;
}

}  // namespace

uint32_t SdpSetSessionOrigin(SdpPdu& pdu, std::string_view user, std::string_view sessionId, std::string_view version,
                             uint16_t netType, uint16_t addrType, std::string_view address) {
  SdpPool& pool = *pdu.pstOwner;
  SdpOrigin origin{.stNetType = SdpToken::Of(netType), .stAddrType = SdpToken::Of(addrType)};
  SIP_TRY(SdpPoolStrCopy(pool, user, origin.stUser));
  SIP_TRY(SdpPoolStrCopy(pool, sessionId, origin.stSessionId));
  SIP_TRY(SdpPoolStrCopy(pool, version, origin.stVersion));
  SIP_TRY(SdpPoolStrCopy(pool, address, origin.stAddress));
  return SetLine(pool, pdu.pstOrigin, origin);
}

uint32_t SdpGetSessionName(const SdpPdu& pdu, std::string_view& name) {
  if (pdu.pstName == nullptr) return kSdpNoSuchItem;
  name = *pdu.pstName;
  return kSdpOk;
}

uint32_t SdpSetSessionName(SdpPdu& pdu, std::string_view name) {
  return SdpPoolStrNew(*pdu.pstOwner, name, pdu.pstName);
}

uint32_t SdpSetSessionConnection(SdpPdu& pdu, uint16_t netType, uint16_t addrType, std::string_view address,
                                 std::optional<uint8_t> ttl, std::optional<uint32_t> addressCount) {
  SdpConnection connection{};
  SIP_TRY(sdp::MakeConnection(*pdu.pstOwner, netType, addrType, address, ttl, addressCount, connection));
  return SetLine(*pdu.pstOwner, pdu.pstConnection, connection);
}

uint32_t SdpSetSessionBandwidthToken(SdpPdu& pdu, const SdpToken& type, uint32_t value, uint16_t* position) {
  return sdp::SetBandwidth(*pdu.pstOwner, pdu.stBandwidths, type, value, position);
}

uint32_t SdpSetSessionTime(SdpPdu& pdu, uint32_t start, uint32_t stop, uint16_t* position) {
  SdpTime* time = nullptr;
  SIP_TRY(SdpListGetOrAddParsed(*pdu.pstOwner, pdu.stTimes, time, position));
  *time = {start, stop};
  return kSdpOk;
}

uint32_t SdpGetSessionRepeatCount(const SdpPdu& pdu, uint16_t time, uint16_t& count) {
  if (time >= pdu.stTimes.usCount) return kSdpNoSuchItem;
  count = pdu.stTimes[time].stRepeats.usCount;
  return kSdpOk;
}

uint32_t SdpGetSessionRepeat(const SdpPdu& pdu, uint16_t time, uint16_t index, const SdpRepeat*& repeat) {
  if (time >= pdu.stTimes.usCount) return kSdpNoSuchItem;
  return SdpListGetParsedItem(pdu.stTimes[time].stRepeats, index, repeat);
}

uint32_t SdpGetSessionRepeatOffset(const SdpPdu& pdu, uint16_t time, uint16_t repeat, uint16_t index,
                                   const SdpTypedTime*& offset) {
  const SdpRepeat* line = nullptr;
  SIP_TRY(SdpGetSessionRepeat(pdu, time, repeat, line));
  return SdpListGetItem(line->stOffsets, index, offset);
}

uint32_t SdpSetSessionRepeat(SdpPdu& pdu, uint16_t time, uint32_t interval, SdpTimeUnit intervalUnit, uint32_t duration,
                             SdpTimeUnit durationUnit, uint16_t* position) {
  if (time >= pdu.stTimes.usCount) return kSdpNotFound;
  SdpRepeat* repeat = nullptr;
  SIP_TRY(SdpListAddParsed(*pdu.pstOwner, pdu.stTimes[time].stRepeats, repeat, position));
  repeat->stInterval = {false, interval, intervalUnit};
  repeat->stDuration = {false, duration, durationUnit};
  return kSdpOk;
}

uint32_t SdpSetSessionRepeatOffset(SdpPdu& pdu, uint16_t time, uint16_t repeat, uint32_t value, SdpTimeUnit unit,
                                   uint16_t* position) {
  SdpElement<SdpRepeat>* line = time < pdu.stTimes.usCount ? pdu.stTimes[time].stRepeats.Find(repeat) : nullptr;
  if (line == nullptr) return kSdpNotFound;
  if (!line->IsParsed()) return kSdpNotParsed;
  return SdpListSetCopy(*pdu.pstOwner, line->stValue.stOffsets, {false, value, unit}, position);
}

uint32_t SdpGetSessionZoneCount(const SdpPdu& pdu, uint16_t& count) {
  const SdpZone* zone = nullptr;
  SIP_TRY(SdpElemGetParsed(pdu.pstZone, zone));
  count = zone->usCount;
  return kSdpOk;
}

uint32_t SdpGetSessionZone(const SdpPdu& pdu, uint16_t index, const SdpZoneAdjustment*& adjustment) {
  const SdpZone* zone = nullptr;
  SIP_TRY(SdpElemGetParsed(pdu.pstZone, zone));
  return SdpListGetItem(*zone, index, adjustment);
}

uint32_t SdpSetSessionZone(SdpPdu& pdu, uint32_t time, const SdpTypedTime& offset, uint16_t* position) {
  if (pdu.pstZone == nullptr) SIP_TRY(SdpPoolNew(*pdu.pstOwner, pdu.pstZone));
  return SdpListSetCopy(*pdu.pstOwner, SdpElemSetParsed(*pdu.pstZone), {time, offset}, position);
}

uint32_t SdpSetSessionKey(SdpPdu& pdu, uint16_t method, std::string_view key) {
  return sdp::SetKey(*pdu.pstOwner, pdu.pstKey, method, key);
}

namespace sdp {

uint32_t MakeConnection(SdpPool& pool, uint16_t netType, uint16_t addrType, std::string_view address,
                        std::optional<uint8_t> ttl, std::optional<uint32_t> addressCount, SdpConnection& connection) {
  const bool ip6 = addrType == addr_type::kIp6;
  if (!ip6 && addressCount && !ttl) return kSdpBadArgument;
  connection = {.bHasTtl = !ip6 && ttl,
                .bHasAddressCount = addressCount.has_value(),
                .stNetType = SdpToken::Of(netType),
                .stAddrType = SdpToken::Of(addrType),
                .ucTtl = ip6 ? uint8_t{0} : ttl.value_or(0),
                .ulAddressCount = addressCount.value_or(0)};
  return SdpPoolStrCopy(pool, address, connection.stAddress);
}

uint32_t SetBandwidth(SdpPool& pool, SdpList<SdpElement<SdpBandwidth>>& lines, const SdpToken& type, uint32_t value,
                      uint16_t* position) {
  SdpBandwidth* line = nullptr;
  SIP_TRY(SdpListAddParsed(pool, lines, line, position));
  line->ulValue = value;
  return SdpCopyToken(pool, line->stType, type);
}

uint32_t SetKey(SdpPool& pool, SdpElement<SdpKey>*& line, uint16_t method, std::string_view key) {
  SdpKey record{method, nullptr};
  if (!key.empty()) SIP_TRY(SdpPoolStrNew(pool, key, record.pstKey));
  return SetLine(pool, line, record);
}

}  // namespace sdp

// The a=fmtp parameters of RED (RFC 2198), telephone events (RFC 4733), iLBC (RFC 3952), AMR (RFC 4867), G.719
// (RFC 5404) and G.722.1 (RFC 5577). A setter answers kSdpWrongKind for a value that is not of its parameter's form.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/fmtp.h"

// All values are numbers, except that an AMR mode set is a row of numbers.
// clang-format off
namespace sdp::ilbc {
enum : uint16_t { kMode = 1 };
}
namespace sdp::amr {
enum : uint16_t {
  kOctetAlign = 1, kModeSet, kModeChangePeriod, kModeChangeNeighbor, kCrc, kRobustSorting, kInterleaving, kChannels,
  kIntDelay, kModeChangeCapability, kMaxRed,
};
}
namespace sdp::g719 {
enum : uint16_t { kInterleaving = 1, kCbr, kMaxRed };
}
namespace sdp::g7221 {
enum : uint16_t { kBitrate = 1 };
}
// clang-format on

enum class SdpDtmfKind : uint16_t { Text = 0, Event, Range };

struct SdpDtmfRange {
  uint32_t ulFirst;
  uint32_t ulLast;  // Of a range only.
};

struct SdpDtmfParam {
  SdpDtmfKind enKind;
  union {
    SdpDtmfRange stEvents;
    SdpStr stText;
  };

  static SdpDtmfParam Event(uint32_t event) { return {SdpDtmfKind::Event, {.stEvents = {event, 0}}}; }
  static SdpDtmfParam Range(uint32_t first, uint32_t last) { return {SdpDtmfKind::Range, {.stEvents = {first, last}}}; }
  uint32_t OwnTexts(SdpPool& pool) { return enKind == SdpDtmfKind::Text ? stText.OwnTexts(pool) : kSdpOk; }
};

uint32_t SdpRegRed();
uint32_t SdpRegDtmf(SdpCase unused);
uint32_t SdpRegiLBC(SdpCase letterCase);
uint32_t SdpRegAmr(SdpCase letterCase);
uint32_t SdpRegG719(SdpCase letterCase);
uint32_t SdpRegG7221(SdpCase letterCase);

inline uint32_t SdpGetMediaAttrFmtpRedParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                            const SdpNumOrToken*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kRed, nth, param);
}
inline uint32_t SdpGetMediaAttrFmtpiLBCParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                             const SdpFmtpParam*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kIlbc, nth, param);
}
inline uint32_t SdpGetMediaAttrFmtpG719Param(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                             const SdpFmtpParam*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kG719, nth, param);
}
inline uint32_t SdpGetMediaAttrFmtpG7221Param(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                              const SdpFmtpParam*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kG7221, nth, param);
}

// Telephone events and AMR parameters are read with SdpGetFmtpValSetItem.
uint32_t SdpSetMediaAttrFmtpRedParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpNumOrToken& param,
                                     uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpDtmfParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpDtmfParam& param,
                                      uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpiLBCParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                      uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpAmrParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpAmrWbParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                       uint16_t* position = nullptr);

// Without a position the parameter replaces the first one.
uint32_t SdpSetMediaAttrFmtpG719Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                      uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpG7221Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                       uint16_t* position = nullptr);

// The attributes of an MSRP stream (RFC 4975). a=max-size is a plain number.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/attribute_scope.h"

namespace sdp::msrp_type {
enum : uint16_t { kMessage = 1, kCpim, kText, kPlain, kHtml, kAny };
}

// One entry of an accept list. A pair such as message/cpim fills both members. A lone "*" has no
// subtype, so test pstSubtype before reading through it.
struct SdpMsrpType {
  SdpToken stType;
  SdpToken* pstSubtype;  // Null only for "*".
};

uint32_t SdpRegMsrp(SdpCase letterCase);

// `id` is that of accept-types or of accept-wrapped-types.
uint32_t SdpGetMediaAttrMsrpAcceptType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t id,
                                       const SdpMsrpType*& type);
// Pass a null subtype together with the type "*". Both position pointers are optional.
uint32_t SdpSetMediaAttrMsrpAcceptType(SdpPdu& pdu, uint16_t media, const SdpToken& type, const SdpToken* subtype,
                                       uint16_t id, uint16_t* position = nullptr, uint16_t* itemPosition = nullptr);

uint32_t SdpGetMediaAttrMsrpPathCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count);
// Two subscripts are needed, because one path attribute can carry several URIs: index picks the
// attribute and nth the URI on it.
uint32_t SdpGetMediaAttrMsrpPath(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                 std::string_view& uri);
uint32_t SdpSetMediaAttrMsrpPath(SdpPdu& pdu, uint16_t media, std::string_view uri, uint16_t* position = nullptr,
                                 uint16_t* itemPosition = nullptr);

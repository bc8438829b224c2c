// Handing messages down to the transport layer. Host's thread only.
//
// Each send returns 0 when the text is in the dispatcher's queue; the result, if it was asked for, follows through
// SipTptHiFns and never inside the call. After any other return nothing was sent and nothing follows.
#pragma once

#include <cstdint>

#include "message/model/sdu.h"
#include "transport/layer/result.h"

constexpr uint32_t kSipTptReportResult = 0x1;
constexpr uint32_t kSipTptKeepOnUdp = 0x2;  // Exempts a request from the large-request rule.

// These two encode the unit's message. A response goes where its top Via says, by the transport of the source address.
uint32_t SipTptHiSendReqeustMsgReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId, uint32_t upperTimeStamp,
                                   const SipSdu& sdu, const TptNwInfo& network, uint32_t flags, SipRefString* asd);
uint32_t SipTptHiSendResponseMsgReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId,
                                    uint32_t upperTimeStamp, const SipSdu& sdu, const TptNwInfo& network,
                                    uint32_t flags, SipRefString* asd);

// These send text that is encoded already to the destination address. The caller keeps its reference.
uint32_t SipTptHiSendRequestStrReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId, uint32_t upperTimeStamp,
                                   SipRefString* text, const TptNwInfo& network, uint32_t flags, SipRefString* asd);
uint32_t SipTptHiSendResponseStrReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId,
                                    uint32_t upperTimeStamp, SipRefString* text, const TptNwInfo& network,
                                    uint32_t flags, SipRefString* asd);
// For the layer's own raw error responses.
uint32_t SipTptFailSendResponseStrReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId,
                                      uint32_t upperTimeStamp, SipRefString* text, const TptNwInfo& network,
                                      uint32_t flags, SipRefString* asd);

constexpr int32_t kSipTptPlainPort = 5060;
constexpr int32_t kSipTptTlsPort = 5061;

constexpr int32_t SipTptDefaultPort(SipTransportType protocol) {
  return protocol == SipTransportType::Tls ? kSipTptTlsPort : kSipTptPlainPort;
}

// Where a response goes (RFC 3261 section 18.2.2, RFC 3581). When the connection that its request came on is gone, a
// new one goes to the port of the sent-by, where the peer listens, not to the rport that named the lost one's.
uint32_t SipTptGetRespDestAddr(const SipVia& topVia, SipTransportType protocol, TptAddr& destination,
                               bool connectionGone = false);

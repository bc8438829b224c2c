// Between a call's capability block and an SDP body. This is all that the call layer needs of the SDP side.
// Host's thread only; a failure is logged and gives a code other than 0.
#pragma once

#include <ucsip/media_caps.h>

#include <cstdint>
#include <vector>

#include "media/capability/block_parts.h"
#include "media/capability/sipc_caps.h"

// The m= lines of a dialog, kept from each offer to its answer and on to the next offer. The call holds a pointer that
// starts null, hands its address to the functions below, and destroys it when it ends.
struct SipcSdpMediaList;

enum SipcSdpEncodeKind : uint32_t {
  CREATE_SDP_OFFER_FIRST = 1,   // From the capabilities alone.
  CREATE_SDP_OFFER_SECOND = 2,  // Keeps the m= lines of the list in their places.
  CREATE_SDP_ANSWER = 3,        // To the offer that was decoded into the list.
};

enum SipcSdpDecodeKind : uint32_t { DECODE_SDP_OFFER = 1, DECODE_SDP_ANSWER = 2 };

// Starts and stops the SDP library, which the functions below need.
uint32_t SipSdpInit();
void SipSdpDeInit();

// `caps` comes from SipChanCurrLocalCap. The body is terminated, and the caller's to free with SDP_FreeSdpBody.
uint32_t SDP_EncodeSdpMsg(uint32_t kind, const SipCapParts& caps, SipcSdpMediaList** list, char** body,
                          uint16_t* bodyLength);

// The body need not be terminated. `caps` must come zeroed, but for its `pstBfcp`, which is to point to a zeroed record
// of the caller's; it then goes to SipChanSetRemoteCap. Of a medium that is offered on both RTP/AVP and RTP/SAVP, the
// line that our answer will take is read: `preferSrtp` comes from SipChanPrefersSrtp.
uint32_t SDP_DecodeSdpMsg(const char* body, uint32_t bodyLength, uint32_t kind, SipcSdpMediaList** list,
                          SipCapBlock* caps, bool preferSrtp = false);

// The formats of the peer's audio line in the list, with their payload types and clocks, for SipChanSetRemoteCap.
std::vector<SipcFmt> SDP_RemoteAudioFormats(const SipcSdpMediaList& list);

// Both accept null and return 0.
uint32_t SDP_FreeSdpBody(char* body);
uint32_t SipcCapConvDestroyMediaList(SipcSdpMediaList* list);

// The session's bandwidth, or else that of the active audio line, or else that of the active video line.
uint32_t SipcCapConvGetCallBandWidthFromRmt(const SipcSessionInfo& session, const SipcSdpMediaList& list);

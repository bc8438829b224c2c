// The rules of RFC 3264: which m= lines an offer or an answer has, and which of the peer's lines count.
#pragma once

#include <string_view>

#include "media/capability/block_parts.h"
#include "media/sdp_adapter/media_list.h"

// Builds or rebuilds the list for one of the SipcSdpEncodeKind.
uint32_t SipcCapConvEncodeMediaList(uint32_t kind, const SipcCapSet& set, const SipCapParts& block,
                                    SipcSdpMediaList*& list);

// Writes the list as a body, which the caller frees with SDP_FreeSdpBody.
uint32_t SipcCapConvEncodeSdpMsg(const SipcSdpMediaList& list, const SipCapParts& block, char*& body, uint16_t& length);

// An offer replaces the list, unless it cannot be read; an answer is matched with the list of our offer. Both fill the
// block's session and SRTP information.
uint32_t SipcCapConvDecodeSdpMsg(std::string_view body, uint32_t kind, bool preferSrtp, SipcSdpMediaList*& list,
                                 SipCapBlock& block);

// Gather what was read: the capabilities into an empty set, and the active lines' addresses into the block.
void SipcCapConvDecodeMediaList(const SipcSdpMediaList& list, SipcCapSet& set);
void SipcCapConvSetChanAddrAndActive(const SipcSdpMediaList& list, SipCapBlock& block);

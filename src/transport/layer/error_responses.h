// The 400 and 505 with which the transport layer itself answers a malformed request, before any transaction exists.
// A failure here is only logged.
#pragma once

#include <cstdint>
#include <string_view>

#include "message/decoder/result.h"
#include "transport/layer/context.h"

// For a request that decoded: a response with only the headers that the request had and the Warning of the first bit
// of the unit's ulValidErrInfo. Over a link a missing Via is made up of the link's peer; a datagram without a Via that
// decoded has nowhere to be answered.
void SipTptHndlNwReqMsgError(SipTptCxt& context, const SipSdu& sdu, const TptNwInfo& network);

// For the head of a request that was too large for its link to hold (RFC 3261 section 21.5.7): a 513 with what decoded
// of the same five headers and one Warning, where the top Via says. `head` ends in two NUL bytes, and the unit holds
// what the decoder made of it. Nothing answers an ACK.
void SipTptSendTooLargeRsp(SipTptCxt& context, std::string_view head, const TptNwInfo& network, const SipSdu& sdu,
                           const SipHdrErrDetail& location);

// For one that did not: a 400 with one Warning and only those of Via, From, To, Call-ID and CSeq that decoded, where
// the top Via says. Without a Via, nothing goes back over UDP, and there nothing larger than the request. `text` ends
// in two NUL bytes, and the unit holds what the decoder made of it.
void SipTptSendParseFailedRsp(SipTptCxt& context, std::string_view text, const TptNwInfo& network, const SipSdu& sdu,
                              const SipHdrErrDetail& location, uint32_t decoderCode);

// Takes received text from the dispatcher: decodes and validates it, and hands it up or answers it. Host's thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "message/model/sdu.h"

// `text` ends in two NUL bytes, which its size counts. `bytesConsumed` stays 0 when it could not be decoded.
void SipTptLiStrRecvInf(uint16_t tptCxtId, std::string_view text, const TptNwInfo& network, SipRefString* asd,
                        uint32_t& bytesConsumed, const SipCompInfo& compression);

// Takes the head of a message that was too large for its link (SipTptDArrival::HeadOfTooLarge): a request is answered
// 513, and nothing goes up. `head` ends in two NUL bytes, which its size counts.
void SipTptLiTooLargeRecvInf(uint16_t tptCxtId, std::string_view head, const TptNwInfo& network);

// Notes in a request's top Via where it really came from (RFC 3261 section 18.2.1, RFC 3581).
uint32_t SipTptAddRecvdRPort(const TptNwInfo& network, SipMsg& request);

// SRTP with keys in SDP (RFC 4568): whether a channel is encrypted, with which suite and which keys. Failures give
// SIP_E_ERR_ENCRYPTION. No key is ever logged.
#pragma once

#include "media/channel/session.h"

// Writes `length` bytes, at most 512, from the system's cryptographic generator: every bit of a key and salt counts
// (RFC 4568 section 6.1).
uint32_t SipChanCreateKey(uint32_t length, uint8_t* out);

// Keys are made once in a call; a re-offer carries the same.
uint32_t sipchanCreateLocalOfferSrtp(SipChanSession& session, uint32_t updateSrtp);
// Takes the peer's answer to our offer.
uint32_t sipchanSrtpGetCommSuite(SipChanSession& session);
// Answers the peer's offer.
uint32_t sipchanCreateLocalAnswerSrtp(SipChanSession& session);

// Gives every local channel the current policy and new keys.
uint32_t SipChanUpdateLocalSrtpInfo(SipChanSession& session);

// Hands the host the keys of both directions, if the channel is encrypted.
uint32_t sipchanUpdateEncrypt(SipChanSession& session, uint32_t chanKind);

// Joins the transport layer, on the host's thread, and the dispatcher: sends go down through the dispatcher's queue,
// and received text and send results come up as stack task messages that the host hands back. The dispatcher's
// success results wait instead for the host's next step (see waiting_results.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "transport/dispatcher/messages.h"

// The two ends of a stack task message, as the host sees them.
struct SipCompIds {
  uint32_t ulStackAppId = kSipNullU32;
  uint32_t ulStackInstanceId = kSipNullU32;
  uint32_t ulTptdAppId = kSipNullU32;
  uint32_t ulTptdInstanceId = kSipNullU32;
};

// Start-up, on the host's thread. The two init functions register this glue with each side in kSipTptDPhaseThread.
uint32_t SipRegisterCompInfo(const SipCompIds& ids);
// The transport context that gets every received message; 0xFFFF keeps the present one.
uint32_t SipConfigTptTptDGlueOptParam(uint16_t tptCxtId);
uint32_t SipTptTptDGlueInit(uint32_t phase);
uint32_t SipTptDTptGlueInit(uint32_t phase);

uint32_t SipTptTptDGlueStringSend(uint16_t tptCxtId, uint32_t tptObjId, uint32_t timeStamp, SipRefString* text,
                                  const TptNwInfo& network, uint32_t flags, SipRefString* asd,
                                  const SipCompInfo& compression);

// Upward, from any thread. A result is sent only when the ticket asks for one.
void SipTptDTptGlueSendMsgRecvd(std::string_view text, const TptAddr& local, const TptAddr& remote, uint32_t appConnId,
                                uint32_t linkTimeStamp, const SipCompInfo& compression, SipTptDArrival arrival);
void TptDSendSuccResult(const TptDSendTicket& ticket, uint32_t appConnId, uint32_t linkTimeStamp);
void TptDSendFailResult(const TptDSendTicket& ticket, uint32_t failureCode, TptDFailClass reason);
// The request that went to the destination a moment ago, and whose bytes the ICMP error quotes, fails.
void TptDDestinationRefused(const TptAddr& destination, std::span<const uint8_t> quote);
// From the tick thread, after the last message that the link's stream brought went up: once the answers to those have
// been handed to the dispatcher, the link is closed behind them (RFC 3261 section 18.3).
void TptDStreamLost(const TptDLink& link);
// From the dispatcher's thread: the requests that went on the link and wait for their answers fail for `reason`.
void TptDLinkLost(const TptDLink& link, TptDFailClass reason);

// Handles the host's copy of a stack task message, which may be unaligned. The success results that waited when it
// went up come first.
void SipStackTptDToTptMsgProc(const void* message);
// Hands all the waiting success results to the transport layer, oldest first. The host's thread, before each posted
// message that it handles, so that nothing posted after a send overtakes the send's result.
void SipStackTptDTakeSendResults();

namespace tptd {

// Makes every send result that the host still holds stale, and drops those that wait. Once the dispatcher has ended.
void OutdateSendResults();
// Calls the host for the success results that wait, unless it has been called for them already. From any thread.
void CallHostForResults();
// Of the host's copy of a stack task message, which may be unaligned: the mark below which its step takes the waiting
// success results.
uint64_t ResultsMarkOf(uint32_t type, const void* message);

}  // namespace tptd

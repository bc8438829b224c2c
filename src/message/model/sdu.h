// The service data unit, in which a message passes between the layers of the stack, and the record of its call.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "message/model/message.h"
#include "message/model/transport_address.h"

// What the application attaches to its requests. It travels in a reference-counted string, the "ASD handle", which
// each layer keeps with its control block.
struct SipAsdInfo {
  uint32_t ulManagerId;
  uint32_t ulLineId;
  uint8_t ucServerIndex;
  uint32_t ulDomainAddrIdx;  // Which of the resolved addresses is in use, or kSipNullU32.
  uint32_t ulDialogFlag;     // Not 0 for a call that runs without registration.
  TptAddr stLocalAddr;       // With the line's transport.
  uint32_t ulLocalPort;      // Of a registration.
};
static_assert(sizeof(SipAsdInfo) == 56);

// Null when there is no handle or it holds something else.
inline SipAsdInfo* SipDsmGetAsdInfo(const SipRefString* asd) {
  if (SipSmGetLenFromRefString(asd) < sizeof(SipAsdInfo)) return nullptr;
  return reinterpret_cast<SipAsdInfo*>(SipSmGetDataFromRefString(asd));
}

// What the decoder noticed in a message that it accepted.
struct SipDecodeRemarks {
  SipHdrSet stRepeatedHdrs;        // Single-instance headers that came more than once.
  SipHdrSet stConflictingHdrs;     // Single-instance headers with a line set aside that does not repeat the value held.
  SipHdrSet stDuplicateParamHdrs;  // Headers with a parameter that came more than once.
  bool bDuplicateReqUriParam;
};

// The compression words: kSipNullU32 for a datagram and when unset, 0 from a stream.
struct SipCompInfo {
  uint32_t ulCompType;  // When set, outgoing Via and Contact get ";comp=sigcomp".
  uint32_t ulCompartmentId;
};

constexpr SipCompInfo kSipNoCompInfo = {kSipNullU32, kSipNullU32};

// One built on the stack only borrows what it points to. A copy owns it, and is freed with SipDsmFreeSduContent.
struct SipSdu {
  SipMsg* pstSipMsg;
  TptAddr stSrcAddr;  // The local address, when its type is set.
  TptAddr stDstAddr;  // The peer's address, when its type is set.
  uint32_t ulValidErrInfo;
  SipDecodeRemarks stDecodeRemarks;
  uint32_t* pulSpiralIndex;  // Of a request that looped back: the older object that it belongs to.
  bool bCheckFailed;         // A response that failed one of the user agent's checks.
  SipCompInfo stCompInfo;
  SipRefString* hdlAsd;
  bool bRequestRport;       // Ask for rport in the request's Via.
  uint32_t ulAppConnectId;  // The link, or kSipNullU32.
  uint32_t ulLinkTimeStamp;
};

// Marks the compression words and the link as unset.
constexpr void SipDsmInitSdu(SipSdu& sdu) {
  sdu.stCompInfo = kSipNoCompInfo;
  sdu.ulAppConnectId = kSipNullU32;
  sdu.ulLinkTimeStamp = kSipNullU32;
}

// A unit that borrows `msg` and `asd` and has nothing else set.
constexpr SipSdu SipDsmMakeSdu(SipMsg* msg, SipRefString* asd = nullptr) {
  SipSdu sdu{};
  SipDsmInitSdu(sdu);
  sdu.pstSipMsg = msg;
  sdu.hdlAsd = asd;
  return sdu;
}

uint32_t SipDsmCopySdu(SipMemCp* memCp, const SipSdu& source, SipSdu& target);
uint32_t SipDsmCloneSdu(SipMemCp* memCp, const SipSdu& source, SipSdu*& out);
void SipDsmFreeSduContent(SipMemCp* memCp, SipSdu& sdu);
void SipDsmFreeSdu(SipMemCp* memCp, SipSdu*& sdu);

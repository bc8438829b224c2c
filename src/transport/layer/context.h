// The transport layer's contexts, and the control blocks of the sends whose result is awaited. Host's thread only.
#pragma once

#include <cstdint>
#include <deque>

#include "base/pool.h"
#include "base/porting.h"
#include "message/model/header_operations.h"
#include "transport/layer/configuration.h"
#include "transport/layer/log.h"

namespace tpt {

template <SipHdrId Id, typename Item>
void FreeHeaderItem(Item*& item) {
  SipDsmFreeHdrItem(Id, &gSipSystemMemCp, item);
}

// Owns a header's value, or one item of a list header, in the system memory.
template <SipHdrId Id, typename Item = SipHdrValue<Id>>
using HeaderPtr = SipHandle<Item, FreeHeaderItem<Id, Item>>;

struct SendKind {
  bool bMessage = false;  // The transport encoded the text, and hands it up with the success.
  bool bResponse = false;
  bool bMovedToTcp = false;  // By the large-request rule.
};

// A send that found every control block in use, and waits for one. It holds its own references.
struct WaitingSend {
  ObjectRef stUpper;
  SendKind stKind;
  SipRefStringPtr hdlEncMsg;
  TptNwInfo stNwInfo;
  uint32_t ulFlags;
  SipRefStringPtr hdlAsd;
  SipCompInfo stAuxData;
};

}  // namespace tpt

struct SipTptMsgCb {
  uint32_t ulTptObjId = kSipNullU32;
  tpt::SendKind stKind;
  tpt::ObjectRef stUpper;
  SipRefStringPtr hdlEncMsg;  // Kept for a message send and for a response.
  SipRefStringPtr hdlAsd;
  TptAddr stSrcAddr{};
  TptAddr stDstAddr{};
  uint32_t ulTimeStamp = 0;  // Changes with each send of the block; a result must quote it.
  uint32_t ulReportFlags = 0;
  tpt::HeaderPtr<SipHdrId::Via, SipVia> pstTopVia;  // Of a response whose target is being resolved.
  uint32_t ulQueryIdx = kSipNullU32;
  SipCompInfo stAuxData = kSipNoCompInfo;
  uint32_t ulHookData = 0;
};

struct SipTptStatistics {
  static constexpr uint32_t kMethods = 15;
  static constexpr uint32_t kStatusClasses = 6;

  uint32_t ulDropped;
  uint32_t ulSendFailures;
  uint32_t ulStringsSent;
  uint32_t ulMessagesSent;
  // These are counted only while the function trace is on.
  uint32_t aulRequests[kMethods];  // From INVITE to PUBLISH.
  uint32_t ulOtherRequests;
  uint32_t aulResponses[kStatusClasses];
};

struct SipTptCxt {
  uint16_t usId = 0;
  SipPool<SipTptMsgCb> stMsgCbs;
  std::deque<tpt::WaitingSend> stWaitingSends;  // In the order they were handed down.
  SipTimerGroup hdlTimerGrp = nullptr;          // One timer for each control block.
  uint32_t ulPathMtu = 0;
  uint32_t ulOptFlags = 0;
  uint32_t ulMaxObjs = 0;
  uint32_t ulTptTimerVal = 0;
  uint32_t ulTimeStampSeq = 0;
  SipEncOptions stEncOptions;
  SipHdrSet stDecodeSet{};
  SipTptStatistics stStatistics{};
};

namespace tpt {

// Null for an id out of range.
SipTptCxt* FindContext(uint16_t tptCxtId);
uint32_t ContextCount();

}  // namespace tpt

/*
 * Keeps one process-wide list of waiting messages in arrival order, each with its link, its ticket
 * and its text. Sending, failing and clearing all begin by moving the link's nodes out of that
 * list under the mutex, and then work on the private list with the lock released. So each message
 * is taken by one caller alone, even if a send and a failure for the same link run at the same
 * time.
 */
#include "transport/dispatcher/pending_data.h"

#include <list>
#include <mutex>

#include "platform/util/immortal.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/sending.h"

namespace {

struct TptDTcpBuffNode {
  TptDLink stLink;
  TptDSendTicket stTicket;
  SipRefStringPtr hdlData;
};

std::mutex gMutex;  // Never held across a call.
Immortal<std::list<TptDTcpBuffNode>> gPending;

std::list<TptDTcpBuffNode> TptDDelFromTcpDataBuff(const TptDLink& link) {
  std::list<TptDTcpBuffNode> taken;
  {
    const std::lock_guard lock(gMutex);
    for (auto next = gPending->begin(); next != gPending->end();) {
      // Step on before the splice: the node keeps its iterator but then belongs to the other list,
      // so stepping from it would leave gPending.
      const auto node = next++;
      if (node->stLink.IsSameLink(link)) taken.splice(taken.end(), *gPending, node);
    }
  }
  if (!taken.empty()) {
    TPTD_LOG_DEBUG("TptDDelFromTcpDataBuff : linkid=%u, linkTimestamp=%u", link.ulLinkId, link.ulLinkTimeStamp);
  }
  return taken;
}

}  // namespace

void TptDAddToTcpDataBuff(const TptDLink& link, const TptDSendTicket& ticket, SipRefString* text) {
  TPTD_LOG_DEBUG("TptDAddToTcpDataBuff : linkid=%u, linkTimestamp=%u", link.ulLinkId, link.ulLinkTimeStamp);
  const std::lock_guard lock(gMutex);
  gPending->push_back({link, ticket, SipSmShareRefString(text)});
}

void TptDSendTcpBuffData(const TptDLink& link) {
  for (const TptDTcpBuffNode& node : TptDDelFromTcpDataBuff(link)) {
    const uint32_t result = TptDSendDataOnLink(node.stLink, node.stTicket, node.hdlData.get());
    if (result != kSipOk) TPTD_LOG_ERROR("TptDSendDataOnLink: %d[%u]", static_cast<int>(result), link.ulLinkId);
  }
}

void TptDFailTcpBuffData(const TptDLink& link, TptDFailClass reason) {
  for (const TptDTcpBuffNode& node : TptDDelFromTcpDataBuff(link)) {
    TptDSendFailResult(node.stTicket, kTptFailLink, reason);
  }
}

void TptDClearTcpBuffData(const TptDLink& link) { TptDDelFromTcpDataBuff(link); }

void tptd::DropAllPendingData() {
  const std::lock_guard lock(gMutex);
  gPending->clear();
}

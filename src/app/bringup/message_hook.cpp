/*
 * Edits outgoing messages in place: it corrects the port in our Contact and adds an empty rport to
 * a request's first Via. Received messages, and those without a parsed SipMsg, pass unchanged.
 */
#include "app/bringup/message_hook.h"

#include "app/core/manager_pool.h"
#include "app/registration/contact.h"
#include "message/model/equality.h"
#include "transport/link_manager/local_addresses.h"

namespace {

// 0 when there is no such manager.
uint16_t SipMngGetContactPort(const SipAsdInfo* asd) {
  const SipManager* manager = asd != nullptr ? SipMngFind(asd->ulManagerId) : nullptr;
  return manager != nullptr ? SipMngContactPort(*manager) : 0;
}

void SetContactPort(const SipMsg& msg, const TptAddr& source, const SipAsdInfo* asd) {
  const SipContact* contact = SipFirstItem(SipDsmGetHdrFromMsg<SipHdrId::Contact>(msg));
  SipUri* uri = contact != nullptr ? contact->uri.AsSipUri() : nullptr;
  // Only a Contact that names the sending address and already has a port is rewritten; one with
  // another host is not ours to change.
  if (uri == nullptr || uri->stHostPort.iPort == kSipNoPort || !SipDsmIsHostEqual(uri->stHostPort.stHost, source))
    return;
  const uint16_t port = SipMngGetContactPort(asd);
  // The manager's own port wins; 0, also given when no manager is found, falls back to the link
  // manager's port for this source address.
  uri->stHostPort.iPort = port != 0 ? port : SipHllmGetReachablePort(source);
}

}  // namespace

uint32_t sipcfgTptMsgHook(uint16_t /*tptCxtId*/, SipTraceDirection direction, const SipSdu& sdu,
                          const TptNwInfo& network, SipRefString* asd) {
  if (direction != SipTraceDirection::Sent || sdu.pstSipMsg == nullptr) return kSipOk;
  const SipMsg& msg = *sdu.pstSipMsg;
  SetContactPort(msg, network.stSrcAddr, SipDsmGetAsdInfo(sdu.hdlAsd != nullptr ? sdu.hdlAsd : asd));

  // The Via of a response is the peer's, and goes back as it came.
  SipVia* via = msg.IsRequest() ? SipFirstItem(msg.pViaList) : nullptr;
  if (via != nullptr && via->iRport == kSipRportAbsent) via->iRport = kSipRportEmpty;
  return kSipOk;
}

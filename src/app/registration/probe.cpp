// Testing whether a server is reachable, with a REGISTER for a number that exists nowhere.

#include <ucsip/registration.h>

#include "app/core/current_server.h"
#include "app/core/life_cycle.h"
#include "app/core/local_address.h"
#include "app/core/manager_pool.h"
#include "app/core/uri_text.h"
#include "app/out_of_dialog/machine.h"
#include "app/registration/contact.h"
#include "host/log.h"
#include "platform/util/format.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// What the manager inherited holds only for the server that the line is registered with.
uint32_t RouteTo(SipManager& probe, uint8_t serverIndex) {
  if (probe.ucSvrIndex == serverIndex && SipMngHasLocalAddr(probe)) return kOk;
  probe.ucSvrIndex = serverIndex;
  probe.ulDomainAddrIdx = 0;
  probe.usLocalPort = 0;
  probe.stLocalAddr.usPort = SipChooseLocalPort(probe.Transport());
  SipHostPortCtx server{};
  SIP_TRY(SipMngGetCurrentHost(probe, server));
  return SipChooseLocalAddr(server.enType, probe.Transport(), probe.stLocalAddr);
}

uint32_t SendProbe(SipManager& probe, uint8_t serverIndex) {
  SIP_TRY(RouteTo(probe, serverIndex));
  probe.stDimManager.enMethod = SipMethodType::Register;
  probe.stDimManager.ucProbeSvrIndex = serverIndex;
  CopyText(probe.stAccount.aszNumber, kSipProbeNumber);

  const std::string server = SipMngUriHost(TextOf(probe.stAccount.astServer[serverIndex].szDomain));
  const std::string local = SipMngUriHost(SipAddrText(probe.stLocalAddr));
  CopyText(probe.stLocalEnd.aszURI, FormatText("sip:%s@%s", kSipProbeNumber, server.c_str()));
  probe.stLocalEnd.enUserType = SIP_E_USER_PHONE;
  CopyText(probe.stRemoteEnd.aszURI, probe.stLocalEnd.aszURI);
  CopyText(probe.stContactEnd.aszURI,
           FormatText("sip:%s@%s:%u", kSipProbeNumber, local.c_str(), probe.stLocalAddr.usPort));
  return SipDimRequest(probe);
}

}  // namespace

uint32_t SIP_SendRegisterForSipServerLinkState(uint8_t ucSvrIndex) try {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  if (ucSvrIndex >= SIP_D_MAX_SERVER) return SIP_E_ERR_PARAM;
  SipManager* probe = SipMngAssignManager(0, SipMngType::OutOfDialog);
  if (probe == nullptr) {
    APP_LOG_ERROR("SipMngAssignManager fail, Error = %u", kFailed);
    return SIP_E_ERR_NO_MEMORY;
  }
  const uint32_t id = probe->ulId;
  const uint32_t result = SendProbe(*probe, ucSvrIndex);
  if (result == kOk) return kOk;
  if (probe->ulId == id) SipMngFreeManager(*probe);
  APP_LOG_ERROR("SipDimRequest fail, Error = %u", result);
  return kFailed;
}
HOST_CATCH

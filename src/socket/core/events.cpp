#include "socket/core/events.h"

#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"

namespace zant {
namespace {

constexpr char kLogSource[] = "ZantSendRecv";

struct AddressText {
  char acText[128] = {};

  explicit AddressText(const ZantIpAddr& address) {
    if (address.ulAddrType == kAddrTypeIpV4) {
      gsZantDbSocketGlobal.pfSprintf(acText, sizeof acText, "0x%X", address.ulIpV6Addr[0]);
    } else {
      const auto& [first, second, third, fourth] = address.ulIpV6Addr;
      gsZantDbSocketGlobal.pfSprintf(acText, sizeof acText, "0x%X 0x%X 0x%X 0x%X", first, second, third, fourth);
    }
  }
};

void TraceEvent(const ZantSocketInfo& link, LinkEvent event) {
  if (!SwitchOf(Switch::SendRecv)) return;
  const AddressText local(link.sLocalAddr.sIpAddr[0]);
  const AddressText remote(link.sRemoteAddr.sIpAddr[0]);
  ZANT_TRACE(SendRecv,
             "call ZantConnectEventInd ulSuAppId=%u, ulAppConnectId=%u, ulSocketId=%u, ulLinkEstTime=%u, "
             "LocalPort=%u, LocalIp=%s, RemotePort=%u, RemoteIp=%s, ulTlProtocolType=%u, Event=%u",
             link.ulSuApplicationId, link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, link.sLocalAddr.usPort,
             local.acText, link.sRemoteAddr.usPort, remote.acText, link.ulTlProtocolType, event);
}

}  // namespace

EventReport CallConnectEvent(ZantSocketInfo& link, LinkEvent event, PassVrf vrf, uint32_t cause) {
  TraceEvent(link, event);
  EventReport report = {};
  report.ulSuApplicationId = link.ulSuApplicationId;
  report.ulAppConnectId = link.ulAppConnectId;
  report.ulSocketId = link.ulSocketId;
  report.ulLinkEstTime = link.ulLinkEstTime;
  report.enProtocol = link.ulTlProtocolType;

  // The user gets copies, which stay right even if it deletes the link and makes another.
  const ZantSockAddr local = link.sLocalAddr;
  const ZantSockAddr remote = link.sRemoteAddr;
  uint32_t vrfId = link.ulVrfID;
  const LinkWatch watch(link);
  report.ulResult = UserOf(link).sCallBack.pfZantConnectEventIndCallBackFunc(
      report.ulAppConnectId, report.ulSocketId, report.ulLinkEstTime, &local, &remote, report.enProtocol, event, cause,
      vrf == PassVrf::Yes ? &vrfId : nullptr);
  report.bLinkAlive = watch.IsAlive();
  report.bRefused = report.ulResult != kSuccess;
  if (report.bRefused) ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum, 1);
  return report;
}

bool ReportEvent(ZantSocketInfo& link, LinkEvent event, PassVrf vrf) {
  const EventReport report = CallConnectEvent(link, event, vrf);
  if (report.bRefused) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantConnectEventInd Fail!psSock->ulSuApplicationId=%u, psSock->ulAppConnectId=%u, ulSocketId=%u, "
               "psSock->ulLinkEstTime=%u, psSock->ulTlProtocolType=%u.",
               report.ulSuApplicationId, report.ulAppConnectId, report.ulSocketId, report.ulLinkEstTime,
               report.enProtocol);
  }
  return report.bLinkAlive;
}

bool IsOverLinkThreshold(const ZantAppUserInfo& user) {
  return gsZantDbSocketGlobal.ulAllocSocketNum >= uint64_t{user.ucLinkThreshold} * MaxSocketNum() / ZANT_MAX_PERCENT;
}

}  // namespace zant

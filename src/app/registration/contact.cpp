#include "app/registration/contact.h"

#include <algorithm>

#include "app/core/local_address.h"
#include "app/core/manager_pool.h"
#include "app/core/uri_text.h"
#include "app/headers/uri_readers.h"
#include "host/log.h"
#include "platform/util/decimal.h"
#include "platform/util/text.h"

uint16_t SipMngContactPort(const SipManager& manager) {
  return manager.usContactPort != 0 ? manager.usContactPort : manager.stLocalAddr.usPort;
}

bool SipMngHasLocalAddr(const SipManager& manager) {
  return std::ranges::any_of(manager.stLocalAddr.aucAddr, [](uint8_t byte) { return byte != 0; });
}

void SipMngFillLocalContactByAddr(SipManager& manager) {
  // Written in place: this runs for every call that is not made on a registered line.
  const bool isIpv6 = manager.stLocalAddr.enType != SIP_E_ADDR_IPV4;
  std::string uri = "sip:";
  uri.append(isIpv6 ? "[" : "").append(SipAddrText(manager.stLocalAddr)).append(isIpv6 ? "]:" : ":");
  char port[kMostDecimalDigits];
  uri.append(port, PutDecimalDigits(port, SipMngContactPort(manager)));
  if (manager.Transport() != SIP_E_TRANSPORT_UDP)
    uri.append(";transport=").append(SipGetTptTypeStr(manager.Transport()));

  const std::string_view present = manager.stContactEnd.WireText();
  if (const size_t account = present.find("account="); account != std::string_view::npos) {
    uri.append(";").append(present.substr(account));
  }
  CopyText(manager.stContactEnd.aszURI, uri);
}

void SipMngUpdateContactPort(uint32_t id, uint16_t port) {
  SipManager* manager = SipMngFind(id);
  if (manager == nullptr || port == 0 || port == manager->usContactPort) return;
  APP_LOG_INFO("From %u to %u", manager->usContactPort, port);
  manager->usContactPort = port;
  if (manager->stContactEnd.aszURI[0] != '\0') {
    SipFillUriInfoHostPort(manager->stContactEnd, port);
  } else if (SipMngHasLocalAddr(*manager)) {
    SipMngFillLocalContactByAddr(*manager);
  }
}

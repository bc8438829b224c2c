#include "app/call/api/local_identity.h"

#include "app/core/global.h"
#include "app/core/local_address.h"
#include "app/core/uri_text.h"
#include "app/headers/uri_escaping.h"
#include "platform/util/text.h"

// The line's user goes before the address, so that the callee can show who calls.
void SipMngFillLocalEndByAddr(SipManager& manager) {
  const std::string_view user = TextOf(SipMngConfig().astAccount[manager.Line()].aszNumber);
  std::string uri = "sip:";
  if (!user.empty()) uri += SipUriEscapeUser(user) + "@";
  uri += SipMngUriHost(SipAddrText(manager.stLocalAddr));
  if (manager.stLocalAddr.usPort != 0) uri += ":" + std::to_string(manager.stLocalAddr.usPort);
  CopyText(manager.stLocalEnd.aszURI, uri);
  CopyText(manager.stLocalEnd.aszDisplayName, "");
}

#include "app/call/api/local_identity.h"

#include "app/core/local_address.h"
#include "app/core/uri_text.h"
#include "platform/util/text.h"

void SipMngFillLocalEndByAddr(SipManager& manager) {
  std::string uri = "sip:" + SipMngUriHost(SipAddrText(manager.stLocalAddr));
  if (manager.stLocalAddr.usPort != 0) uri += ":" + std::to_string(manager.stLocalAddr.usPort);
  CopyText(manager.stLocalEnd.aszURI, uri);
  CopyText(manager.stLocalEnd.aszDisplayName, "");
}

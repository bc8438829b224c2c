#include "message/model/uri.h"

#include "message/model/element_definitions.h"

uint32_t SipDsmCopyHost(SipMemCp* memCp, const SipHost& source, SipHost& target) {
  return dsm::Copy(memCp, source, target);
}

uint32_t SipDsmCopyHostPort(SipMemCp* memCp, const SipHostPort& source, SipHostPort& target) {
  return dsm::Copy(memCp, source, target);
}

uint32_t SipDsmCopyUri(SipMemCp* memCp, const SipAddrSpec& source, SipAddrSpec& target) {
  return dsm::Copy(memCp, source, target);
}

uint32_t SipDsmCloneUri(SipMemCp* memCp, const SipAddrSpec& source, SipAddrSpec*& out) {
  return dsm::Clone(memCp, source, out);
}

uint32_t SipDsmCopySipUri(SipMemCp* memCp, const SipUri& source, SipUri& target) {
  return dsm::Copy(memCp, source, target);
}

uint32_t SipDsmCopyTelUri(SipMemCp* memCp, const SipTelUri& source, SipTelUri& target) {
  return dsm::Copy(memCp, source, target);
}

uint32_t SipDsmCopyUrnService(SipMemCp* memCp, const SipUrnService& source, SipUrnService& target) {
  return dsm::Copy(memCp, source, target);
}

void SipDsmFreeHostContent(SipMemCp* memCp, SipHost& host) { dsm::FreeContent(memCp, host); }
void SipDsmFreeHost(SipMemCp* memCp, SipHost*& host) { dsm::Free(memCp, host); }
void SipDsmFreeHostPortContent(SipMemCp* memCp, SipHostPort& hostPort) { dsm::FreeContent(memCp, hostPort); }
void SipDsmFreeUriContent(SipMemCp* memCp, SipAddrSpec& uri) { dsm::FreeContent(memCp, uri); }
void SipDsmFreeSipUriContent(SipMemCp* memCp, SipUri& uri) { dsm::FreeContent(memCp, uri); }
void SipDsmFreeSipUri(SipMemCp* memCp, SipUri*& uri) { dsm::Free(memCp, uri); }
void SipDsmFreeTelUriContent(SipMemCp* memCp, SipTelUri& uri) { dsm::FreeContent(memCp, uri); }
void SipDsmFreeUrnServiceContent(SipMemCp* memCp, SipUrnService& urn) { dsm::FreeContent(memCp, urn); }

bool SipDsmUriNeedsBrackets(const SipAddrSpec& uri) {
  const SipUri* sip = uri.AsSipUri();
  return sip == nullptr || !SipItems(sip->pUriParams).empty() || sip->pTransport != nullptr || sip->pUser != nullptr ||
         sip->pMethod != nullptr || sip->pStrTokenizedBy != nullptr || sip->usTtl != kSipNullU16 ||
         sip->pMaddr != nullptr || sip->usLr != 0 || sip->stComp.iCompType != SipCompType::None;
}

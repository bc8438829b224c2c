// Hosts and URIs. A record and all that it points to belong to one control point. A copy overwrites its target
// without freeing it, and leaves it zeroed when it fails.
#pragma once

#include <cstdint>

#include "message/model/parameters.h"

constexpr uint32_t kSipIpv4Length = 4;
constexpr uint32_t kSipIpv6Length = 16;
constexpr int32_t kSipNoPort = -1;

// Addresses are in network order.
struct SipHost {
  SipHostType iHostType;
  union {
    uint8_t aucIpV6Addr[kSipIpv6Length];  // An IPv4 address is its first four bytes.
    uint32_t ulIpV4Addr;
    SipString* pstrHostName;
  };
};

struct SipHostPort {
  SipHost stHost;
  int32_t iPort;  // Or kSipNoPort.
};

struct SipTransport {
  SipTransportType iTransportType;
  SipString* pstrTransportType;
};

struct SipUserParam {
  SipUserType iUserType;
  SipString* pstrUserType;
};

struct SipComp {
  SipCompType iCompType;
  SipString* pstrCompType;
};

struct SipUserInfo {
  SipString strUser;
  SipString* pstrPassword;  // May be present and empty.
};

// A sip, sips, im or pres URI. A new one needs its port and `usTtl` set to absent.
struct SipUri {
  SipUserInfo stUserInfo;
  SipHostPort stHostPort;
  SipMethod* pMethod;
  uint16_t usTtl;  // Or kSipNullU16.
  uint16_t usLr;
  SipTransport* pTransport;
  SipUserParam* pUser;
  SipHostPort* pMaddr;
  SipString* pStrTokenizedBy;
  SipComp stComp;
  SipGenericParamList* pUriParams;
  SipGenericParamList* pUriHeaders;
};

struct SipPhoneNumber {
  SipString strDigits;  // What comparisons use.
  SipString strText;    // As written, with its separators; the encoder prefers it.
};

struct SipTelParams {
  SipString* pstrIsub;
  SipPhoneNumber* pstExtension;
  SipGenericParamList* pParams;
};

struct SipTelUri {
  SipTelNumberType iTelNumberType;
  SipPhoneNumber stPhoneNumber;
  SIP_LIST_FIELDS(SipString, iNoOfPhoneContexts, ppstrPhoneContext)  // Of a local number.
  SipTelParams* pstTelParams;
};

struct SipUrnService {
  SipString strService;
  SIP_LIST_FIELDS(SipString, iNoOfSubServices, ppstrSubService)
};

constexpr bool SipIsSipLikeScheme(SipUriScheme scheme) {
  return scheme == SipUriScheme::Sip || scheme == SipUriScheme::Sips || scheme == SipUriScheme::Im ||
         scheme == SipUriScheme::Pres;
}

// Any URI. Each accessor gives null for a URI of another kind.
struct SipAddrSpec {
  SipUriScheme iURISchemeType;
  void* pValue;
  SipString* pstrScheme;  // Of an other scheme.

  SipUri* AsSipUri() const { return As<SipUri>(SipIsSipLikeScheme(iURISchemeType)); }
  SipTelUri* AsTelUri() const { return As<SipTelUri>(iURISchemeType == SipUriScheme::Tel); }
  SipUrnService* AsUrnService() const { return As<SipUrnService>(iURISchemeType == SipUriScheme::UrnService); }
  // All that follows the colon.
  SipString* AsOtherText() const { return As<SipString>(iURISchemeType == SipUriScheme::Other); }

 private:
  template <typename T>
  T* As(bool matches) const {
    return matches ? static_cast<T*>(pValue) : nullptr;
  }
};

// kSipFailure for a host of no known type.
uint32_t SipDsmCopyHost(SipMemCp* memCp, const SipHost& source, SipHost& target);
uint32_t SipDsmCopyHostPort(SipMemCp* memCp, const SipHostPort& source, SipHostPort& target);
void SipDsmFreeHostContent(SipMemCp* memCp, SipHost& host);
void SipDsmFreeHost(SipMemCp* memCp, SipHost*& host);
void SipDsmFreeHostPortContent(SipMemCp* memCp, SipHostPort& hostPort);

// kSipBadArgument for a URI that is not set.
uint32_t SipDsmCopyUri(SipMemCp* memCp, const SipAddrSpec& source, SipAddrSpec& target);
uint32_t SipDsmCloneUri(SipMemCp* memCp, const SipAddrSpec& source, SipAddrSpec*& out);
void SipDsmFreeUriContent(SipMemCp* memCp, SipAddrSpec& uri);

uint32_t SipDsmCopySipUri(SipMemCp* memCp, const SipUri& source, SipUri& target);
void SipDsmFreeSipUriContent(SipMemCp* memCp, SipUri& uri);
void SipDsmFreeSipUri(SipMemCp* memCp, SipUri*& uri);
uint32_t SipDsmCopyTelUri(SipMemCp* memCp, const SipTelUri& source, SipTelUri& target);
void SipDsmFreeTelUriContent(SipMemCp* memCp, SipTelUri& uri);
uint32_t SipDsmCopyUrnService(SipMemCp* memCp, const SipUrnService& source, SipUrnService& target);
void SipDsmFreeUrnServiceContent(SipMemCp* memCp, SipUrnService& urn);

// False only for a SIP URI without parameters. URI headers are not considered.
bool SipDsmUriNeedsBrackets(const SipAddrSpec& uri);

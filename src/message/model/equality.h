// When two URIs, hosts, methods, parameter lists or contacts count as the same.
#pragma once

#include <cstdint>

#include "message/model/header_values.h"
#include "message/model/transport_address.h"

// The parts of a SIP URI that a comparison leaves out. The host is always compared.
constexpr uint32_t kSipUriSkipNothing = 0;
constexpr uint32_t kSipUriSkipUserInfo = 0x001;
constexpr uint32_t kSipUriSkipMethod = 0x002;
constexpr uint32_t kSipUriSkipTransport = 0x004;
constexpr uint32_t kSipUriSkipUserParam = 0x008;
constexpr uint32_t kSipUriSkipMaddr = 0x010;
constexpr uint32_t kSipUriSkipPort = 0x020;
constexpr uint32_t kSipUriSkipHeaders = 0x040;
constexpr uint32_t kSipUriSkipOtherParams = 0x080;
constexpr uint32_t kSipUriSkipTtl = 0x100;
constexpr uint32_t kSipUriSkipComp = 0x400;
constexpr uint32_t kSipUriSkipTokenizedBy = 0x800;
// For matching From and To with a dialog.
constexpr uint32_t kSipUriSkipForDialog =
    kSipUriSkipMethod | kSipUriSkipTransport | kSipUriSkipMaddr | kSipUriSkipPort | kSipUriSkipHeaders | kSipUriSkipTtl;

// An absent port differs from 5060. A generic parameter on one side only does not matter.
bool SipDsmIsUriEqual(uint32_t skip, const SipAddrSpec& a, const SipAddrSpec& b);
bool SipDsmIsSipUriEqual(uint32_t skip, const SipUri& a, const SipUri& b);
bool SipDsmIsHostEqual(const SipHost& a, const SipHost& b);
bool SipDsmIsHostEqual(const SipHost& host, const TptAddr& address);
bool SipDsmIsMethodEqual(const SipMethod& a, const SipMethod& b);
bool SipDsmIsContactItemEqual(uint32_t skip, const SipContact& a, const SipContact& b);

// Who a URI names: the SipUserInfo of a sip or sips URI, or the SipTelUri of a tel URI.
struct SipUserPart {
  SipUriScheme enKind;
  const void* pValue;
};

// Borrows from `uri`.
SipUserPart SipDsmGetUserPart(const SipAddrSpec& uri);
// Two of any other kind are equal when their kinds are.
bool SipDsmIsUserPartEqual(const SipUserPart& a, const SipUserPart& b);

// The parameters that both lists have agree.
bool SipDsmIsParamListCompatible(const SipGenericParamList* a, const SipGenericParamList* b);
bool SipDsmIsParamListEqualUnordered(const SipGenericParamList* a, const SipGenericParamList* b);

// Where a message comes from and goes to. Both records travel in queued messages, so their layout is fixed.
#pragma once

#include <cstdint>
#include <span>

#include "message/model/uri.h"

struct TptAddr {
  SipHostType enAddressType;          // Never a name.
  uint8_t aucIpAddr[kSipIpv6Length];  // In network order; IPv4 uses the first four bytes.
  int32_t iPort;
  SipTransportType enProtocol;
  uint32_t ulTptExtra;  // The transport layer's own.
};
static_assert(sizeof(TptAddr) == 32);

// The source is the local address of a message being sent, and the peer's of a received one.
struct TptNwInfo {
  TptAddr stSrcAddr;
  TptAddr stDstAddr;
  uint32_t ulAppConnectId;
  uint32_t ulLinkTimeStamp;
  uint32_t ulLinkId;
};
static_assert(sizeof(TptNwInfo) == 76);

// No addresses and no link.
constexpr TptNwInfo kTptEmptyNwInfo = {{}, {}, kSipNullU32, kSipNullU32, kSipNullU32};

// The 4 or 16 bytes of the address; empty for any other type.
std::span<const uint8_t> SipDsmIpBytes(const TptAddr& address);
std::span<const uint8_t> SipDsmIpBytes(const SipHost& host);

bool SipDsmIsIpAddrEqual(const TptAddr& a, const TptAddr& b);
// Also the port and the protocol.
bool SipDsmIsTptAddrEqual(const TptAddr& a, const TptAddr& b);

// These answer kSipFailure for what is not an IP address, and leave `ulTptExtra` alone.
uint32_t SipDsmCopyIpAddr(const TptAddr& source, TptAddr& target);
uint32_t SipDsmCopyTptAddr(const TptAddr& source, TptAddr& target);
uint32_t SipDsmCopyHostPortToTptAddr(const SipHostPort& source, TptAddr& target);
uint32_t SipDsmCopyTptAddrToHostPort(const TptAddr& source, SipHostPort& target);

// The way back over the same link. The two may be the same record.
void SipDsmSwapNwInfo(const TptNwInfo& source, TptNwInfo& target);

// Address texts, without a terminator.
constexpr uint32_t kSipIpv4TextLength = 15;  // At most.
constexpr uint32_t kSipIpv6TextLength = 41;  // Always: in brackets, with every digit.

// Writes nothing when `text` is shorter than kSipIpv4TextLength.
void SipDsmIpV4Toa(const uint8_t* address, std::span<char> text, uint32_t& length);
// The same at `at`, where kSipIpv4TextLength bytes are free, all of which it may write; gives the end of the text.
char* SipDsmPutIpV4Text(char* at, const uint8_t* address);
void SipDsmIpV6Toa(const uint8_t* address, std::span<char, kSipIpv6TextLength> text);
// Four upper-case hexadecimal digits.
void SipDsmHexWord(uint8_t high, uint8_t low, char* text);
// kSipFailure for what is not an IP address.
uint32_t SipDsmIpAddrToString(SipMemCp* memCp, const TptAddr& address, SipString*& out);
uint32_t SipDsmIpAddrToString(SipMemCp* memCp, const SipHost& host, SipString*& out);

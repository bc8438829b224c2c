// How the dispatcher and the link manager name a link and tell each other what happened to it.
#pragma once

#include <cstdint>

#include "message/model/transport_address.h"
#include "socket/core/types.h"

struct TptDLink {
  uint32_t ulAppConnectId = kSipNullU32;  // The link manager's index; kSipNullU32 until it has assigned one.
  uint32_t ulLinkId = kSipNullU32;        // The socket component's.
  uint32_t ulLinkTimeStamp = 0;           // The tick in which it was made; links of one tick share it.

  constexpr bool IsSameLink(const TptDLink& other) const {
    return ulLinkId == other.ulLinkId && ulLinkTimeStamp == other.ulLinkTimeStamp;
  }
};

// What kind of trouble a failed send met.
enum class TptDFailClass : uint16_t {
  Datagram = 0,  // Also a request that could not be queued.
  Link = 1,
  Tls = 2,
  TlsVerification = 3,
  TlsOther = 4,
};

struct TptDConnEvent {
  TptDLink stLink;
  TptAddr stRemoteAddr{};
  TptAddr stLocalAddr{};  // Its protocol is the link's transport.
  zant::Protocol ulProtocolType = zant::Protocol::None;
  zant::LinkEvent ucEvent = zant::LinkEvent::Unestablish;
  uint32_t ulCause = 0;           // A TptDFailClass for the TLS events.
  bool bDeleteRequested = false;  // The stack itself asked for the deletion.
  bool bVerifyTls = false;        // A new TLS link is to use the configured verification, whoever its peer is.
};

enum class SipHllmEvent : uint32_t {
  Established = 0,
  EstablishFailed = 1,
  LinkDown = 2,
  RecvMaxData = 3,
  SctpCongestion = 4,
  SctpCongestionCease = 5,
  NoResource = 6,
  SendBufferCongestion = 7,
  ResourceOverThreshold = 8,
  RecvMaxSctpData = 9,
  LinkCreated = 10,
  LinkAccepted = 11,
  TlsEstablished = 12,
  TlsFailed = 13,
  TlsFault = 14,
  TlsPeerClosed = 15,
  TlsUnestablished = 16,
  None = 0x0FFFFFFF,
};

// How the dispatcher and the link manager name a link and tell each other what happened to it.
#pragma once

#include <cstdint>
#include <string>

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

// Whom a new TLS link is to prove that its peer is. Without a name that is its address, or for a line's server the
// names that lines give it; a line's server is checked whether asked or not.
struct TptDTlsPeer {
  bool bVerify = false;  // Check the peer as configured, whoever it is.
  std::string strName;   // The host name that the message was aimed at, which led to the peer's address.
};

struct TptDConnEvent {
  TptDLink stLink;
  TptAddr stRemoteAddr{};
  TptAddr stLocalAddr{};  // Its protocol is the link's transport.
  zant::Protocol ulProtocolType = zant::Protocol::None;
  zant::LinkEvent ucEvent = zant::LinkEvent::Unestablish;
  uint32_t ulCause = 0;           // A TptDFailClass for the TLS events.
  bool bDeleteRequested = false;  // The stack itself asked for the deletion.
  TptDTlsPeer stTlsPeer;          // For a link that we open.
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

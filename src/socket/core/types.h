// What the socket component and its users both speak of: results, protocols, end points, link states and events.
#pragma once

#include <cstdint>

#include "platform/util/result.h"

namespace zant {

// Most operations answer with one of these two and leave the cause in the error word (core/error.h).
inline constexpr uint32_t kSuccess = kOk;
inline constexpr uint32_t kFailure = kFailed;

// All-ones means "none" for every id, socket, stamp and limit.
inline constexpr uint32_t kNone = 0xFFFFFFFF;
inline constexpr uint16_t kNoPort = 0xFFFF;
inline constexpr uint8_t kNoByte = 0xFF;

inline constexpr uint32_t kMaxIpAddrNum = 4;
inline constexpr uint32_t kAddrTypeIpV4 = 0;
inline constexpr uint32_t kAddrTypeIpV6 = 1;

enum class Protocol : uint32_t { Tcp = 6, Udp = 17, Sctp = 132, None = kNone };

constexpr bool IsTcpOrUdp(Protocol protocol) { return protocol == Protocol::Tcp || protocol == Protocol::Udp; }
constexpr bool IsKnown(Protocol protocol) { return IsTcpOrUdp(protocol) || protocol == Protocol::Sctp; }

enum class LinkState : uint32_t {
  Free = 0,
  Allocated = 1,
  Listening = 2,
  Connecting = 3,  // Also a server-connect link that waits for its peer.
  Connected = 4,
  Failed = 5,  // Stays so until the user deletes the link.
};

enum class ConnectType : uint8_t {
  None = 0,
  Client = 1,         // Every UDP link too.
  Server = 2,         // A listener that the user asked for, or a link accepted on any listener.
  ServerConnect = 3,  // A link that waits for one given peer, or the listener that was made for such links.
};

enum class SendMode : uint8_t {
  Buffered = 0,
  AppSuControl = 1,  // Nothing is queued; the user deals with a partial send.
};

enum class RecvMode : uint8_t {
  Push = 0,             // Each message is handed to the user.
  AnnounceAndPull = 1,  // Each message is announced; ZantRecvData takes it out of the receive buffer.
  DataIndication = 2,   // Waiting bytes are announced; ZantRecvData reads them from the socket.
};

enum class BufferMode : uint8_t {
  Static = 0,   // Unsent messages are copied into a ring of the link.
  Dynamic = 1,  // Unsent messages stay in the user's own packets.
};

enum class SocketMode : uint8_t {
  Polled = 0,
  Asynchronous = 1,  // Readiness arrives as messages on the user's queue.
  None = kNoByte,
};

enum class LinkEvent : uint8_t {
  EstablishSucc = 0,
  EstablishFailure = 1,
  Unestablish = 2,
  ParseError = 3,
  RecvMaxData = 4,  // The next message can never fit the receive buffer: the user must delete the link.
  SctpCongestion = 5,
  SctpCongestionCease = 6,
  NoResource = 7,
  ReportState = 8,  // Never raised by the component.
  SendBuffCongestion = 9,
  SendBuffCongestionCease = 10,
  ResourceOverThreshold = 11,
  RecvMaxSctpData = 12,
  TlsEstablish = 17,
  TlsFailure = 18,
  TlsFault = 19,
  TlsPeerClose = 20,
  TlsUnestablish = 21,
};

// How a queued message ended.
enum class SendOutcome : uint8_t { Sent = 0, Emptied = 2, TimedOut = 3 };

enum class TlsState : uint8_t {
  WaitSend = 17,
  Connecting = 18,
  Accepting = 19,
  Closing = 20,
  Established = 21,
  Fault = 22,
  None = kNoByte,
};

}  // namespace zant

inline constexpr uint32_t ZANT_MAX_PERCENT = 100;

struct ZantIpAddr {
  uint32_t ulAddrType = zant::kAddrTypeIpV4;
  // In network order. An IPv4 address is the first word, and the others are not looked at.
  uint32_t ulIpV6Addr[4] = {zant::kNone, zant::kNone, zant::kNone, zant::kNone};
};

// One end of a link. Only SCTP has more than one address.
struct ZantSockAddr {
  uint16_t usPort = zant::kNoPort;  // In host order.
  uint8_t ucIpAddrNum = 0;
  ZantIpAddr sIpAddr[zant::kMaxIpAddrNum];
};

// The three words by which a user names a link.
struct ZantLinkIdInfo {
  uint32_t ulAppConnectId = zant::kNone;
  uint32_t ulSocketId = zant::kNone;
  uint32_t ulLinkEstTime = zant::kNone;
};

struct ZantSctpPara {
  uint16_t usNumInStreams = 0xFFFF;
  uint16_t usNumOutStreams = 0xFFFF;
  uint32_t ulPayloadProtoId = zant::kNone;
};

// What the SCTP transport says about one part of a partially delivered message.
struct ZantRecvDataInfo {
  uint32_t ulPayloadProtoId = 0;
  uint16_t usStreamId = 0;
  uint16_t usStreamSeqNum = 0;
  uint8_t ucIsFirstPart = 0;
  uint8_t ucIsLastPart = 0;
};

namespace zant {

constexpr bool IsStreamCount(uint16_t count) { return count != 0 && count != 0xFFFF; }

enum class OptLevel : uint32_t { None = 0, Socket = 1, Tcp = 2 };

enum class OptName : uint32_t {
  None = 0,
  Linger = 1,
  Broadcast = 2,
  DontRoute = 3,
  KeepAlive = 4,
  ReuseAddr = 5,
  SendBuffer = 6,
  RecvBuffer = 7,
  SendVpnId = 8,     // Not offered here.
  SendSubIndex = 9,  // Not offered here.
};

}  // namespace zant

// A socket option by the component's own numbers.
struct ZantSockOpt {
  zant::OptLevel iLevel = zant::OptLevel::None;
  zant::OptName iOptName = zant::OptName::None;
  struct {
    uint32_t iValue = 0;  // For linger it is l_onoff, for the buffer sizes iBufLen.
    uint32_t l_linger = 0;
  } sOptVal;
  uint32_t iOptLen = 0;
};

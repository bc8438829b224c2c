// Sockets over POSIX. Families, commands and options keep their Winsock numbers everywhere above this layer; they are
// translated here and nowhere else. Every call returns 0 or an errno value, raises no signal and is never interrupted.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace net {

using Socket = uint32_t;
inline constexpr Socket kNoSocket = 0xFFFFFFFF;

inline constexpr uint16_t kFamilyIpv4 = 2;
inline constexpr uint16_t kFamilyIpv6 = 23;

inline constexpr uint32_t kStream = 1;
inline constexpr uint32_t kDatagram = 2;
inline constexpr uint32_t kSequencedPacket = 5;

inline constexpr uint32_t kProtocolTcp = 6;
inline constexpr uint32_t kProtocolUdp = 17;

// Commands of Control().
inline constexpr uint32_t kSetNonBlocking = 0x8004667E;   // FIONBIO
inline constexpr uint32_t kGetBytesWaiting = 0x4004667F;  // FIONREAD; of a datagram socket, the next datagram's size
inline constexpr uint32_t kGetAtUrgentMark = 0x40047307;  // SIOCATMARK

// Directions of Shutdown().
inline constexpr uint32_t kShutReceive = 0;
inline constexpr uint32_t kShutSend = 1;
inline constexpr uint32_t kShutBoth = 2;

// Flags of the send and receive calls; other bits are ignored.
inline constexpr uint32_t kFlagOutOfBand = 1;
inline constexpr uint32_t kFlagPeek = 2;
inline constexpr uint32_t kFlagDontRoute = 4;

// Option levels and names. Every value is four bytes: a Linger for kOptLinger, otherwise an integer.
inline constexpr int32_t kLevelIp = 0;
inline constexpr int32_t kOptTypeOfService = 3;  // The traffic class on an IPv6 socket.
inline constexpr int32_t kLevelTcp = 6;
inline constexpr int32_t kOptNoDelay = 1;
inline constexpr int32_t kLevelSocket = 0xFFFF;
inline constexpr int32_t kOptReuseAddress = 0x4;
inline constexpr int32_t kOptKeepAlive = 0x8;
inline constexpr int32_t kOptDontRoute = 0x10;
inline constexpr int32_t kOptBroadcast = 0x20;
inline constexpr int32_t kOptLinger = 0x80;
inline constexpr int32_t kOptSendBuffer = 0x1001;
inline constexpr int32_t kOptReceiveBuffer = 0x1002;
inline constexpr int32_t kOptError = 0x1007;  // Reading it clears it.

struct Linger {
  uint16_t usOnOff;
  uint16_t usSeconds;
};

// An IPv4 or IPv6 socket address. Port and address are in network byte order; IPv4 uses the first word.
struct SockAddr {
  uint16_t usFamily = 0;
  uint16_t usPort = 0;
  std::array<uint32_t, 4> aulAddress{};

  // The size of the wire-level address, as log lines report it.
  uint32_t Length() const { return usFamily == kFamilyIpv6 ? 28 : 16; }
};

// Converts a port between host and network byte order.
uint16_t SwapPort(uint16_t port);

// True for the errors that only mean "not now": a full or empty socket, or a connect that is under way.
bool WouldBlock(int error);

// New sockets are blocking and close-on-exec; an IPv6 socket carries IPv6 only. A datagram socket keeps the ICMP
// errors that its datagrams meet in its error queue (ReceiveError), and is readable with an error while one waits.
int Open(uint32_t family, uint32_t type, uint32_t protocol, Socket& socket);
int Close(Socket socket);
int Bind(Socket socket, const SockAddr& local);
int Listen(Socket socket, uint32_t backlog);
// The backlog that the system gives a listener by default (SOMAXCONN).
uint32_t UsualBacklog();
int Accept(Socket listener, SockAddr& peer, Socket& accepted);
int Connect(Socket socket, const SockAddr& peer);
int Shutdown(Socket socket, uint32_t direction);
int Control(Socket socket, uint32_t command, uint32_t& value);
int GetLocalAddress(Socket socket, SockAddr& local);
int GetPeerAddress(Socket socket, SockAddr& peer);
int SetOption(Socket socket, int32_t level, int32_t name, const void* value, uint32_t length);
int GetOption(Socket socket, int32_t level, int32_t name, void* value, uint32_t& length);

// The counts are 0 after a failure. A datagram that does not fit the buffer is lost, and the read fails.
int Send(Socket socket, std::span<const uint8_t> data, uint32_t flags, uint32_t& sent);
int SendTo(Socket socket, std::span<const uint8_t> data, uint32_t flags, const SockAddr& peer, uint32_t& sent);
int Receive(Socket socket, std::span<uint8_t> buffer, uint32_t flags, uint32_t& received);
int ReceiveFrom(Socket socket, std::span<uint8_t> buffer, uint32_t flags, SockAddr& peer, uint32_t& received);
// Takes the next datagram without waiting, on a blocking socket too: EAGAIN when none waits. An error that an ICMP
// message left for an earlier datagram gives EAGAIN as well: the message itself stays for ReceiveError.
int ReceiveWaiting(Socket socket, std::span<uint8_t> buffer, SockAddr& peer, uint32_t& received);

// An ICMP error that a datagram of the socket met.
struct DatagramError {
  SockAddr stDestination;  // Where the datagram went.
  int iError = 0;          // What the message means as an errno: ECONNREFUSED for a port where nothing listens.
  // The message fails the datagram (RFC 3261 section 18.4): a network, host, protocol or port unreachable, an
  // administrative prohibition, or a parameter problem. A time exceeded, a fragmentation needed or packet too big, or a
  // source quench says nothing of the peer.
  bool bRefusal = false;
  uint32_t ulQuoted = 0;  // How many of the datagram's first bytes the message quoted.
};

// Takes the oldest ICMP error of a datagram socket without waiting, and as much of what it quotes of the datagram as
// `quote` holds. EAGAIN when there is none. An error that waits would also fail the socket's next send to any
// address, so SendTo makes such a send again.
int ReceiveError(Socket socket, std::span<uint8_t> quote, DatagramError& error);

// What a socket is asked for, or is ready for. A failed socket is both readable and writable.
struct Readiness {
  bool bReadable = false;
  bool bWritable = false;
  bool bException = false;  // Urgent data.
  bool bError = false;  // Whatever was wanted: an error waits, as a stream's pending error or a datagram's ICMP one.
};

// Waits up to the time-out (0: not at all) for one of the wanted conditions. Works for any descriptor value.
int Select(Socket socket, Readiness wanted, uint32_t timeoutMs, Readiness& ready);

// Fills in this machine's IPv4 addresses (network byte order), loopback last, and returns how many were stored.
uint32_t GetHostIpv4Addresses(std::span<uint32_t> addresses);

}  // namespace net

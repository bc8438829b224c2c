/*
 * Translates the portable socket calls into Linux system calls and brings their results back as
 * errno values. Addresses cross through NativeAddress, options through a table with separate paths
 * for linger and type of service, and results through ErrorOf or Count. Open and Accept note a
 * socket's family in a table shared by all threads under one lock, SetTypeOfService reads and
 * updates that note, and Close clears it before the descriptor is released. Datagram sockets also
 * queue ICMP errors: ReceiveError takes them from the queue, while SendTo and ReceiveWaiting keep
 * an error left by an earlier datagram from failing the present call.
 */
#include "platform/net/socket.h"

#include <ifaddrs.h>
#include <linux/errqueue.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace net {
namespace {

// These types, directions and flags reach the kernel by a plain cast, so their numbers must equal
// the native ones. Families and options differ and are translated instead.
static_assert(kStream == SOCK_STREAM && kDatagram == SOCK_DGRAM && kSequencedPacket == SOCK_SEQPACKET);
static_assert(kShutReceive == SHUT_RD && kShutSend == SHUT_WR && kShutBoth == SHUT_RDWR);
static_assert(kFlagOutOfBand == MSG_OOB && kFlagPeek == MSG_PEEK && kFlagDontRoute == MSG_DONTROUTE);

int Descriptor(Socket socket) { return static_cast<int>(socket); }

// Dropping the other bits keeps a caller from switching on native flags by accident; this layer
// adds MSG_NOSIGNAL and MSG_DONTWAIT itself, after this mask.
int NativeFlags(uint32_t flags) { return static_cast<int>(flags & (kFlagOutOfBand | kFlagPeek | kFlagDontRoute)); }

// Must run straight after the system call, before anything else can change errno.
int ErrorOf(ssize_t result) { return result < 0 ? errno : 0; }

// Repeats a call that a signal broke off. It suits calls that did nothing when they failed with
// EINTR; close and connect have their own handling, because theirs may already have taken effect.
template <typename Call>
auto Uninterrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

// Splits a result into count and error: 12 gives count 12 and returns 0, while -1 gives count 0
// and returns errno.
int Count(ssize_t result, uint32_t& count) {
  count = result < 0 ? 0 : static_cast<uint32_t>(result);
  return ErrorOf(result);
}

// A socket address as the kernel takes and gives it.
struct NativeAddress {
  NativeAddress() = default;

  // A family other than kFamilyIpv6 is taken as IPv4. Port and address are copied without
  // swapping, since both sides hold them in network byte order; the IPv6 flow label and scope stay
  // zero.
  explicit NativeAddress(const SockAddr& address) {
    if (address.usFamily == kFamilyIpv6) {
      sockaddr_in6 ipv6{};
      ipv6.sin6_family = AF_INET6;
      ipv6.sin6_port = address.usPort;
      std::memcpy(&ipv6.sin6_addr, address.aulAddress.data(), sizeof ipv6.sin6_addr);
      Assign(ipv6);
    } else {
      sockaddr_in ipv4{};
      ipv4.sin_family = AF_INET;
      ipv4.sin_port = address.usPort;
      ipv4.sin_addr.s_addr = address.aulAddress[0];
      Assign(ipv4);
    }
  }

  SockAddr Portable() const {
    if (storage.ss_family != AF_INET6) {
      const auto ipv4 = As<sockaddr_in>();
      return {kFamilyIpv4, ipv4.sin_port, {ipv4.sin_addr.s_addr}};
    }
    const auto ipv6 = As<sockaddr_in6>();
    SockAddr address{kFamilyIpv6, ipv6.sin6_port};
    std::memcpy(address.aulAddress.data(), &ipv6.sin6_addr, sizeof ipv6.sin6_addr);
    return address;
  }

  sockaddr* Get() { return reinterpret_cast<sockaddr*>(&storage); }

  template <typename Address>
  void Assign(const Address& address) {
    // Copying bytes, here and in As, avoids reading the storage through a pointer of another
    // structure type.
    std::memcpy(&storage, &address, sizeof address);
    length = sizeof address;
  }

  template <typename Address>
  Address As() const {
    Address address;
    std::memcpy(&address, &storage, sizeof address);
    return address;
  }

  sockaddr_storage storage{};
  // Starts as the room on offer, which calls such as getsockname and accept4 read before they
  // overwrite it with the size used. Assign narrows it to the exact size for bind, connect and
  // sendto.
  socklen_t length = sizeof storage;
};

// getsockname and getpeername have the same signature, so either can be passed in. The address is
// left untouched on failure.
int QueryAddress(decltype(getsockname) query, Socket socket, SockAddr& address) {
  NativeAddress native;
  if (query(Descriptor(socket), native.Get(), &native.length) < 0) return errno;
  address = native.Portable();
  return 0;
}

struct Option {
  int level;
  int name;
  bool operator==(const Option&) const = default;
};

constexpr Option kLinger = {kLevelSocket, kOptLinger};

// Maps the portable level and name to the native pair. An option without an entry is refused with
// ENOPROTOOPT before the kernel sees it. The type of service entry holds for IPv4; NativeOption
// replaces it for IPv6.
constexpr std::pair<Option, Option> kNativeOptions[] = {
    {{kLevelIp, kOptTypeOfService}, {IPPROTO_IP, IP_TOS}},
    {{kLevelTcp, kOptNoDelay}, {IPPROTO_TCP, TCP_NODELAY}},
    {{kLevelSocket, kOptReuseAddress}, {SOL_SOCKET, SO_REUSEADDR}},
    {{kLevelSocket, kOptKeepAlive}, {SOL_SOCKET, SO_KEEPALIVE}},
    {{kLevelSocket, kOptDontRoute}, {SOL_SOCKET, SO_DONTROUTE}},
    {{kLevelSocket, kOptBroadcast}, {SOL_SOCKET, SO_BROADCAST}},
    {{kLevelSocket, kOptLinger}, {SOL_SOCKET, SO_LINGER}},
    {{kLevelSocket, kOptSendBuffer}, {SOL_SOCKET, SO_SNDBUF}},
    {{kLevelSocket, kOptReceiveBuffer}, {SOL_SOCKET, SO_RCVBUF}},
    {{kLevelSocket, kOptError}, {SOL_SOCKET, SO_ERROR}},
};

constexpr Option kTypeOfService = {kLevelIp, kOptTypeOfService};

// What is known of a socket without asking the kernel: its family, learnt when it was made, and the type of service
// last set on it. A send sets the type of service each time; these spare it the look-up of the family and a call
// that would change nothing. Kept per descriptor, for descriptors below kNotedSockets; Close forgets them.
struct SocketNote {
  uint16_t usFamily = 0;  // 0 when unknown.
  bool bServiceKnown = false;
  uint32_t ulService = 0;
};

// Descriptor 4095 is the last with a note. Higher ones still work, but look up their family and
// set the type of service in the kernel each time.
constexpr int kNotedSockets = 4096;
std::mutex gNotesLock;  // Sockets are made, closed and marked on several threads.
std::array<SocketNote, kNotedSockets> gNotes;

// Computes an address without touching the note, so it needs no lock; reading or writing through
// the result does. kNoSocket becomes -1 here and gets null.
SocketNote* NoteOf(Socket socket) {
  const int descriptor = Descriptor(socket);
  return descriptor >= 0 && descriptor < kNotedSockets ? &gNotes[static_cast<size_t>(descriptor)] : nullptr;
}

// Replaces the whole note, so the type of service becomes unknown too. A reused descriptor number
// must not inherit what was set on the socket that had it before. Family 0 forgets the socket.
void Remember(Socket socket, uint16_t family) {
  const std::lock_guard lock(gNotesLock);
  if (SocketNote* note = NoteOf(socket)) *note = {.usFamily = family};
}

// Falls back on the kernel when there is no note, with the lock already released, and returns 0
// when that fails as well. Callers must not hold gNotesLock, which cannot be locked twice by one
// thread.
uint16_t FamilyOf(Socket socket) {
  {
    const std::lock_guard lock(gNotesLock);
    if (const SocketNote* note = NoteOf(socket); note != nullptr && note->usFamily != 0) return note->usFamily;
  }
  SockAddr local;
  return GetLocalAddress(socket, local) == 0 ? local.usFamily : 0;
}

bool IsIpv6(Socket socket) { return FamilyOf(socket) == kFamilyIpv6; }

std::optional<Option> NativeOption(Socket socket, Option option) {
  // A family that cannot be told counts as IPv4 and falls through to the table.
  if (option == kTypeOfService && IsIpv6(socket)) return Option{IPPROTO_IPV6, IPV6_TCLASS};
  for (const auto& [portable, native] : kNativeOptions) {
    if (portable == option) return native;
  }
  return std::nullopt;
}

int SetNativeOption(Socket socket, Option option, const void* value, uint32_t length) {
  const auto native = NativeOption(socket, option);
  if (!native) return ENOPROTOOPT;
  return ErrorOf(setsockopt(Descriptor(socket), native->level, native->name, value, length));
}

// The lock is held across the call so that the note always tells what the kernel holds.
int SetTypeOfService(Socket socket, const void* value, uint32_t length) {
  SocketNote* note = NoteOf(socket);
  if (note == nullptr) return SetNativeOption(socket, kTypeOfService, value, length);
  uint32_t service = 0;
  // A value of another size cannot be compared with the note, so it goes to the kernel and leaves
  // the service marked unknown.
  const bool notable = length == sizeof service;
  if (notable) std::memcpy(&service, value, sizeof service);

  const std::lock_guard lock(gNotesLock);
  // Setting 16 twice in a row on one socket makes a single setsockopt call; the second ends here.
  if (notable && note->bServiceKnown && note->ulService == service) return 0;
  // Asks the kernel directly, because FamilyOf would take the lock that is already held. The
  // answer is noted, so later calls skip the query.
  if (SockAddr local; note->usFamily == 0 && GetLocalAddress(socket, local) == 0) note->usFamily = local.usFamily;
  const bool isIpv6 = note->usFamily == kFamilyIpv6;
  const int error = ErrorOf(
      setsockopt(Descriptor(socket), isIpv6 ? IPPROTO_IPV6 : IPPROTO_IP, isIpv6 ? IPV6_TCLASS : IP_TOS, value, length));
  // After a failure the note claims nothing, so the next call with the same value tries the kernel
  // again.
  note->bServiceKnown = notable && error == 0;
  note->ulService = service;
  return error;
}

// The portable Linger has two 16-bit fields and the native one two ints, so the bytes cannot be
// passed through. {1, 5} is rebuilt as a native linger with l_onoff 1 and l_linger 5. A shorter
// value is refused before it is read.
int SetLinger(Socket socket, const void* value, uint32_t length) {
  if (length < sizeof(Linger)) return EINVAL;
  Linger narrow;
  std::memcpy(&narrow, value, sizeof narrow);
  const linger wide{narrow.usOnOff, narrow.usSeconds};
  return ErrorOf(setsockopt(Descriptor(socket), SOL_SOCKET, SO_LINGER, &wide, sizeof wide));
}

// The reverse of SetLinger: reads the native structure and stores the four-byte one. The length
// must offer at least four bytes, and is set to four on success.
int GetLinger(Socket socket, void* value, uint32_t& length) {
  if (length < sizeof(Linger)) return EINVAL;
  linger wide{};
  socklen_t wideLength = sizeof wide;
  if (getsockopt(Descriptor(socket), SOL_SOCKET, SO_LINGER, &wide, &wideLength) < 0) return errno;
  const Linger narrow{static_cast<uint16_t>(wide.l_onoff), static_cast<uint16_t>(wide.l_linger)};
  std::memcpy(value, &narrow, sizeof narrow);
  length = sizeof narrow;
  return 0;
}

// Shared by the three receive calls. It uses recvmsg because msg_flags tells when a datagram was
// cut: 1500 bytes arriving for a 1000-byte buffer give EMSGSIZE and a count of 0, not 1000 bytes
// that look whole.
int ReceiveNative(Socket socket, std::span<uint8_t> buffer, int nativeFlags, NativeAddress& peer, uint32_t& received) {
  iovec piece{buffer.data(), buffer.size()};
  msghdr message{};
  message.msg_name = peer.Get();
  message.msg_namelen = peer.length;
  message.msg_iov = &piece;
  message.msg_iovlen = 1;
  const ssize_t result = Uninterrupted([&] { return recvmsg(Descriptor(socket), &message, nativeFlags); });
  if (result >= 0 && (message.msg_flags & MSG_TRUNC) != 0) {
    received = 0;
    return EMSGSIZE;
  }
  return Count(result, received);
}

int ReceiveMessage(Socket socket, std::span<uint8_t> buffer, uint32_t flags, NativeAddress& peer, uint32_t& received) {
  return ReceiveNative(socket, buffer, NativeFlags(flags), peer, received);
}

// Without this option the kernel would not queue ICMP errors, and ReceiveError would have nothing
// to take.
int KeepErrors(int descriptor, uint32_t family) {
  const int on = 1;
  const bool isIpv6 = family == kFamilyIpv6;
  return ErrorOf(
      setsockopt(descriptor, isIpv6 ? IPPROTO_IPV6 : IPPROTO_IP, isIpv6 ? IPV6_RECVERR : IP_RECVERR, &on, sizeof on));
}

// The errors that an ICMP message of an earlier datagram leaves on a datagram socket (RFC 1122 section 4.1.3.3).
bool IsLeftByIcmp(int error) {
  return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH || error == EHOSTDOWN ||
         error == EPROTO;
}

// Separates an ICMP leftover from a stream's own failure, as both can show ECONNREFUSED. If the
// type cannot be read the answer is false, and SendTo lets the error stand.
bool IsDatagramSocket(Socket socket) {
  int type = 0;
  socklen_t length = sizeof type;
  return getsockopt(Descriptor(socket), SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM;
}

// The ICMP and ICMPv6 messages that fail the datagram that they quote, by type and code: the unreachables and the
// parameter problems (RFC 3261 section 18.4; RFC 792, RFC 1108, RFC 1812 section 5.2.7.1, RFC 4443 sections 3.1 and
// 3.4). IPv6 tells of an unknown protocol as a parameter problem.
struct Refusal {
  uint8_t ucOrigin;
  uint8_t ucType;
  uint8_t ucCode;
};
constexpr uint8_t kIcmpUnreachable = 3;
constexpr uint8_t kIcmpParameterProblem = 12;
constexpr uint8_t kIcmp6Unreachable = 1;
constexpr uint8_t kIcmp6ParameterProblem = 4;
// A code that is absent here is no refusal: ICMP type 3 code 4, fragmentation needed, is still
// reported by ReceiveError but with bRefusal false.
constexpr Refusal kRefusals[] = {
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 0},         // Network.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 1},         // Host.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 2},         // Protocol.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 3},         // Port.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 6},         // Network unknown.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 7},         // Host unknown.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 9},         // Network administratively prohibited.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 10},        // Host administratively prohibited.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 11},        // Network unreachable for the type of service.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 12},        // Host unreachable for the type of service.
    {SO_EE_ORIGIN_ICMP, kIcmpUnreachable, 13},        // Communication administratively prohibited.
    {SO_EE_ORIGIN_ICMP, kIcmpParameterProblem, 0},    // A field that the pointer names.
    {SO_EE_ORIGIN_ICMP, kIcmpParameterProblem, 1},    // A required option missing.
    {SO_EE_ORIGIN_ICMP, kIcmpParameterProblem, 2},    // A bad length.
    {SO_EE_ORIGIN_ICMP6, kIcmp6Unreachable, 0},       // No route.
    {SO_EE_ORIGIN_ICMP6, kIcmp6Unreachable, 1},       // Administratively prohibited.
    {SO_EE_ORIGIN_ICMP6, kIcmp6Unreachable, 3},       // Address.
    {SO_EE_ORIGIN_ICMP6, kIcmp6Unreachable, 4},       // Port.
    {SO_EE_ORIGIN_ICMP6, kIcmp6Unreachable, 5},       // Source address failed the policy.
    {SO_EE_ORIGIN_ICMP6, kIcmp6Unreachable, 6},       // Route rejected.
    {SO_EE_ORIGIN_ICMP6, kIcmp6ParameterProblem, 0},  // An erroneous header field.
    {SO_EE_ORIGIN_ICMP6, kIcmp6ParameterProblem, 1},  // Unrecognised next header: the protocol.
    {SO_EE_ORIGIN_ICMP6, kIcmp6ParameterProblem, 2},  // An unrecognised option.
};

// The origin must match as well, because the two protocols number their types apart: type 3 is
// unreachable in ICMP but time exceeded in ICMPv6.
bool Refuses(const sock_extended_err& details) {
  return std::ranges::any_of(kRefusals, [&](const Refusal& entry) {
    return entry.ucOrigin == details.ee_origin && entry.ucType == details.ee_type && entry.ucCode == details.ee_code;
  });
}

// Walks the control data to the first extended error and lets that one decide. An error raised on
// this machine has another origin and gives nullopt, which makes ReceiveError read on.
std::optional<sock_extended_err> IcmpErrorOf(msghdr& message) {
  for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry != nullptr; entry = CMSG_NXTHDR(&message, entry)) {
    const bool isError = (entry->cmsg_level == IPPROTO_IP && entry->cmsg_type == IP_RECVERR) ||
                         (entry->cmsg_level == IPPROTO_IPV6 && entry->cmsg_type == IPV6_RECVERR);
    if (!isError) continue;
    sock_extended_err details;
    // Copied out, since control data need not be aligned for this structure.
    std::memcpy(&details, CMSG_DATA(entry), sizeof details);
    const bool fromIcmp = details.ee_origin == SO_EE_ORIGIN_ICMP || details.ee_origin == SO_EE_ORIGIN_ICMP6;
    return fromIcmp ? std::optional(details) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

uint16_t SwapPort(uint16_t port) { return htons(port); }

// On Linux EWOULDBLOCK has the same value as EAGAIN, so it is covered too. EINPROGRESS is what
// Connect returns while the handshake goes on.
bool WouldBlock(int error) { return error == EAGAIN || error == EINPROGRESS; }

// The socket is handed out after the last step that can fail, so on an error the caller holds
// kNoSocket and has nothing to close. Close-on-exec is set in the creating call, which leaves no
// gap in which another thread's exec could inherit the descriptor.
int Open(uint32_t family, uint32_t type, uint32_t protocol, Socket& socket) {
  socket = kNoSocket;
  if (family != kFamilyIpv4 && family != kFamilyIpv6) return EAFNOSUPPORT;
  const int descriptor = ::socket(family == kFamilyIpv6 ? AF_INET6 : AF_INET, static_cast<int>(type) | SOCK_CLOEXEC,
                                  static_cast<int>(protocol));
  if (descriptor < 0) return errno;

  // Otherwise an IPv6 server would claim its port for IPv4 as well.
  const int on = 1;
  // Has to be set before the socket is bound. The error is saved first because close may overwrite
  // errno.
  if (family == kFamilyIpv6 && setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) < 0) {
    const int error = errno;
    close(descriptor);
    return error;
  }
  if (type == kDatagram) {
    if (const int error = KeepErrors(descriptor, family); error != 0) {
      close(descriptor);
      return error;
    }
  }
  socket = static_cast<Socket>(descriptor);
  Remember(socket, static_cast<uint16_t>(family));
  return 0;
}

int Close(Socket socket) {
  // Must come before the close. Once the number is released, another thread's Open may receive it
  // and note its family, and a later clearing would wipe that new note.
  Remember(socket, 0);
  // An interrupted close has released the descriptor; a second one could hit another thread's.
  const int error = ErrorOf(close(Descriptor(socket)));
  return error == EINTR ? 0 : error;
}

int Bind(Socket socket, const SockAddr& local) {
  NativeAddress native(local);
  return ErrorOf(bind(Descriptor(socket), native.Get(), native.length));
}

int Listen(Socket socket, uint32_t backlog) {
  // Capped so that the cast cannot turn negative: 0xFFFFFFFF becomes INT_MAX rather than -1. The
  // kernel applies its own limit as well.
  return ErrorOf(listen(Descriptor(socket), static_cast<int>(std::min<uint32_t>(backlog, INT_MAX))));
}

uint32_t UsualBacklog() { return SOMAXCONN; }

int Accept(Socket listener, SockAddr& peer, Socket& accepted) {
  accepted = kNoSocket;
  NativeAddress native;
  const int descriptor =
      Uninterrupted([&] { return accept4(Descriptor(listener), native.Get(), &native.length, SOCK_CLOEXEC); });
  if (descriptor < 0) return errno;
  peer = native.Portable();
  accepted = static_cast<Socket>(descriptor);
  // The peer's address has the family of the accepted socket, so it is noted here without another
  // query.
  Remember(accepted, peer.usFamily);
  return 0;
}

int Connect(Socket socket, const SockAddr& peer) {
  NativeAddress native(peer);
  // Not wrapped in Uninterrupted: a second connect would meet the attempt already under way and
  // fail with EALREADY. The caller waits for the socket to become writable instead.
  const int error = ErrorOf(connect(Descriptor(socket), native.Get(), native.length));
  return error == EINTR ? EINPROGRESS : error;  // An interrupted connect goes on by itself.
}

int Shutdown(Socket socket, uint32_t direction) {
  return ErrorOf(shutdown(Descriptor(socket), static_cast<int>(direction)));
}

// The value is input for kSetNonBlocking, where 0 means blocking, and output for the other two.
// The urgent mark query stores 1 at the mark and 0 elsewhere or on failure.
int Control(Socket socket, uint32_t command, uint32_t& value) {
  switch (command) {
    case kSetNonBlocking: return ErrorOf(ioctl(Descriptor(socket), FIONBIO, &value));
    case kGetBytesWaiting: return ErrorOf(ioctl(Descriptor(socket), FIONREAD, &value));
    case kGetAtUrgentMark: return Count(sockatmark(Descriptor(socket)), value);
    default: return EINVAL;
  }
}

int GetLocalAddress(Socket socket, SockAddr& local) { return QueryAddress(getsockname, socket, local); }

int GetPeerAddress(Socket socket, SockAddr& peer) { return QueryAddress(getpeername, socket, peer); }

// Two options leave the common path: linger because its layout differs, type of service because
// its last value is noted.
int SetOption(Socket socket, int32_t level, int32_t name, const void* value, uint32_t length) {
  if (Option{level, name} == kLinger) return SetLinger(socket, value, length);
  if (Option{level, name} == kTypeOfService) return SetTypeOfService(socket, value, length);
  return SetNativeOption(socket, {level, name}, value, length);
}

// The length goes in as the room at value and comes out as the size written. Type of service is
// read from the kernel, not from the note, with NativeOption choosing the name for the socket's
// family.
int GetOption(Socket socket, int32_t level, int32_t name, void* value, uint32_t& length) {
  if (Option{level, name} == kLinger) return GetLinger(socket, value, length);
  const auto native = NativeOption(socket, {level, name});
  if (!native) return ENOPROTOOPT;
  return ErrorOf(getsockopt(Descriptor(socket), native->level, native->name, value, &length));
}

int Send(Socket socket, std::span<const uint8_t> data, uint32_t flags, uint32_t& sent) {
  // Without MSG_NOSIGNAL, sending on a stream whose peer has closed would raise SIGPIPE, which
  // ends the process by default; with it the call returns EPIPE.
  const int nativeFlags = NativeFlags(flags) | MSG_NOSIGNAL;
  return Count(Uninterrupted([&] { return send(Descriptor(socket), data.data(), data.size(), nativeFlags); }), sent);
}

// Sends at most twice, apart from interruptions. If a datagram to one host was refused, the next
// send to another host can fail with ECONNREFUSED without leaving; the second attempt sends it,
// and its result is the one returned.
int SendTo(Socket socket, std::span<const uint8_t> data, uint32_t flags, const SockAddr& peer, uint32_t& sent) {
  NativeAddress native(peer);
  const int nativeFlags = NativeFlags(flags) | MSG_NOSIGNAL;
  const auto call = [&] {
    return sendto(Descriptor(socket), data.data(), data.size(), nativeFlags, native.Get(), native.length);
  };
  int error = Count(Uninterrupted(call), sent);
  // The error may belong to an earlier datagram to another address; reading it has cleared it.
  if (IsLeftByIcmp(error) && IsDatagramSocket(socket)) error = Count(Uninterrupted(call), sent);
  return error;
}

int Receive(Socket socket, std::span<uint8_t> buffer, uint32_t flags, uint32_t& received) {
  NativeAddress ignored;
  return ReceiveMessage(socket, buffer, flags, ignored, received);
}

int ReceiveFrom(Socket socket, std::span<uint8_t> buffer, uint32_t flags, SockAddr& peer, uint32_t& received) {
  NativeAddress native;
  const int error = ReceiveMessage(socket, buffer, flags, native, received);
  // On failure the caller's address keeps its old value.
  if (error == 0) peer = native.Portable();
  return error;
}

int ReceiveWaiting(Socket socket, std::span<uint8_t> buffer, SockAddr& peer, uint32_t& received) {
  NativeAddress native;
  // MSG_DONTWAIT applies to this one call and leaves the socket's blocking mode alone.
  // ReceiveNative is called directly because NativeFlags would strip the flag.
  const int error = ReceiveNative(socket, buffer, MSG_DONTWAIT, native, received);
  if (error == 0) peer = native.Portable();
  return error == EWOULDBLOCK || IsLeftByIcmp(error) ? EAGAIN : error;
}

int ReceiveError(Socket socket, std::span<uint8_t> quote, DatagramError& error) {
  NativeAddress native;
  // Room for the error record and the address of the node that reported it, which follows the
  // record; the IPv6 address is the larger of the two kinds. The alignment is what the CMSG macros
  // expect.
  alignas(cmsghdr) uint8_t control[CMSG_SPACE(sizeof(sock_extended_err) + sizeof(sockaddr_in6))];
  iovec piece{quote.data(), quote.size()};
  msghdr message{};
  // When the error queue is read, this receives the destination of the datagram that failed, not
  // the sender of the ICMP message.
  message.msg_name = native.Get();
  message.msg_namelen = native.length;
  message.msg_iov = &piece;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  error = {};
  // Ends by itself: each successful read removes one entry, and an empty queue gives EAGAIN at
  // once.
  for (;;) {
    const ssize_t result =
        Uninterrupted([&] { return recvmsg(Descriptor(socket), &message, MSG_ERRQUEUE | MSG_DONTWAIT); });
    if (result < 0) return errno == EWOULDBLOCK ? EAGAIN : errno;
    if (const std::optional<sock_extended_err> icmp = IcmpErrorOf(message)) {
      // The result is the number of quoted bytes stored, so it does not exceed the size of the
      // quote buffer.
      error = {native.Portable(), static_cast<int>(icmp->ee_errno), Refuses(*icmp), static_cast<uint32_t>(result)};
      return 0;
    }
    // The kernel has overwritten both lengths with the sizes it used. Left as they are, they would
    // offer the next read too little room for its address or control data.
    message.msg_namelen = sizeof native.storage;  // Not an ICMP error: the next one is read.
    message.msg_controllen = sizeof control;
  }
}

// Uses poll, which has no upper limit on descriptor numbers as select does. A time-out of
// 0xFFFFFFFF becomes -1 in the cast, which poll takes as waiting without limit.
int Select(Socket socket, Readiness wanted, uint32_t timeoutMs, Readiness& ready) {
  ready = {};
  if (Descriptor(socket) < 0) return EBADF;  // poll would skip it silently.
  const int events =
      (wanted.bReadable ? POLLIN : 0) | (wanted.bWritable ? POLLOUT : 0) | (wanted.bException ? POLLPRI : 0);
  pollfd entry{Descriptor(socket), static_cast<short>(events), 0};
  if (Uninterrupted([&] { return poll(&entry, 1, static_cast<int>(timeoutMs)); }) < 0) return errno;
  if ((entry.revents & POLLNVAL) != 0) return EBADF;

  // poll reports POLLHUP and POLLERR unasked. A hang-up counts as readable so that the reader goes
  // on to see the end of the stream. With bWritable alone wanted, a failed connect gives bWritable
  // and bError, and bReadable stays false.
  ready.bReadable = wanted.bReadable && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  ready.bWritable = wanted.bWritable && (entry.revents & (POLLOUT | POLLERR)) != 0;
  ready.bException = wanted.bException && (entry.revents & POLLPRI) != 0;
  ready.bError = (entry.revents & POLLERR) != 0;
  return 0;
}

// Goes through the interface list twice, first for ordinary addresses and then for loopback. With
// one loopback and two other addresses, a span of two gets the two others and no loopback. Returns
// 0 for an empty span and also when the list cannot be read.
uint32_t GetHostIpv4Addresses(std::span<uint32_t> addresses) {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) < 0) return 0;
  // Frees the list on return; the entries read below belong to it.
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(first, freeifaddrs);

  uint32_t count = 0;
  for (const bool loopback : {false, true}) {
    for (const ifaddrs* entry = first; entry != nullptr && count < addresses.size(); entry = entry->ifa_next) {
      // An interface may have no address at all, so the pointer is tested before the family is
      // read.
      const bool usable =
          entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET && (entry->ifa_flags & IFF_UP) != 0;
      if (!usable || ((entry->ifa_flags & IFF_LOOPBACK) != 0) != loopback) continue;
      sockaddr_in ipv4;
      std::memcpy(&ipv4, entry->ifa_addr, sizeof ipv4);
      addresses[count++] = ipv4.sin_addr.s_addr;
    }
  }
  return count;
}

}  // namespace net

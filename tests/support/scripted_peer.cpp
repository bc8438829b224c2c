/*
 * Plays the other side of a SIP conversation over UDP, TCP or TLS, and finds free ports for the
 * tests. It has no thread of its own: sockets are read only when a method calls Poll, which drains
 * the datagrams, accepts connections and reads each stream. Whatever is complete goes through
 * Record into `arrivals_`. Receive gives out each message there once, while Received shows them
 * all until Forget or TakeAll clears the list.
 */
#include "support/scripted_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/os/clock.h"
#include "platform/util/text.h"

namespace {

constexpr char kLoopback[] = "127.0.0.1";
// More than the largest UDP payload over IPv4, so no datagram is cut short.
constexpr size_t kReadSize = 65536;
constexpr timeval kHandshakePatience = {.tv_sec = 5, .tv_usec = 0};

struct Endpoint {
  Endpoint() = default;
  Endpoint(const std::string& address, uint16_t port) {
    native.sin_family = AF_INET;
    native.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &native.sin_addr);
  }
  sockaddr* Get() { return reinterpret_cast<sockaddr*>(&native); }
  uint16_t Port() const { return ntohs(native.sin_port); }

  sockaddr_in native{};
  // recvfrom and accept4 write the length back here. For IPv4 it stays the same, so one Endpoint
  // can serve a whole loop.
  socklen_t size = sizeof native;
};

// Returns the socket, or -1.
int BoundSocket(int type, Endpoint local) {
  // Close-on-exec keeps programs that the tests start from inheriting the socket and holding its
  // port.
  const int descriptor = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (bind(descriptor, local.Get(), local.size) == 0) return descriptor;
  close(descriptor);
  return -1;
}

bool CanBind(int type, uint16_t port) {
  // The wildcard address makes the bind fail if the port is taken on any local IPv4 address, not
  // just on 127.0.0.1.
  const int descriptor = BoundSocket(type, {"0.0.0.0", port});
  return descriptor >= 0 && close(descriptor) == 0;
}

// The claim is a name in the abstract socket namespace, which the system gives up when this process ends.
bool ClaimAmongTests(uint16_t port) {
  sockaddr_un name{.sun_family = AF_UNIX};
  // The first byte stays zero, which is what puts the name in the abstract namespace.
  CopyText(std::span(name.sun_path).subspan(1), "ucsip-test-port-" + std::to_string(port));
  const int descriptor = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // The descriptor stays open on success, because closing it would give up the claim. It also
  // keeps a later call in this process from getting the same port.
  if (bind(descriptor, reinterpret_cast<sockaddr*>(&name), sizeof name) == 0) return true;
  close(descriptor);
  return false;
}

constexpr int kLowestPort = 12000;
constexpr int kHighestPort = 32000;

// The highest port to draw: below those that the system gives client sockets, a setting of the kernel, where enough
// room is left.
int HighestPort() {
  constexpr int kLeastSpan = 4000;
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  int start = 0;
  // A range that starts at 32768 gives 32000, one that starts at 20000 gives 19999. One that
  // starts at 1024 leaves no room above the lowest port, so the result is 32000 again.
  if (!(range >> start) || start - 1 < kLowestPort + kLeastSpan) return kHighestPort;
  return std::min(start - 1, kHighestPort);
}

}  // namespace

// Below the system's ephemeral range where it leaves room, so that no client socket takes the port meanwhile; the
// bind test still holds where it does not. Ports are spaced because the library and some peers also use the next few.
uint16_t FreePort() {
  constexpr int kSpacing = 4;
  static const int highest = HighestPort();
  std::random_device seed;
  // Drawing from 3000 to 8000 and multiplying by 4 gives multiples of 4 from 12000 to 32000.
  std::uniform_int_distribution<int> draw(kLowestPort / kSpacing, highest / kSpacing);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const auto port = static_cast<uint16_t>(draw(seed) * kSpacing);
    // The claim comes first: two test processes could otherwise both pass the bind test before
    // either uses the port.
    if (ClaimAmongTests(port) && CanBind(SOCK_DGRAM, port) && CanBind(SOCK_STREAM, port)) return port;
  }
  throw std::runtime_error("no free port");
}

ScriptedPeer::ScriptedPeer(std::function<void()> whileWaiting, std::string address, uint16_t port)
    : whileWaiting_(std::move(whileWaiting)), address_(std::move(address)), port_(port != 0 ? port : FreePort()) {
  udp_ = BoundSocket(SOCK_DGRAM, {address_, port_});
  // Non-blocking, so that AcceptConnections ends when no connection is waiting. If the bind
  // failed, listen fails on -1, and the check below covers both.
  listener_ = BoundSocket(SOCK_STREAM | SOCK_NONBLOCK, {address_, port_});
  if (udp_ < 0 || listen(listener_, SOMAXCONN) != 0) throw std::runtime_error("cannot listen on " + HostPort());
}

ScriptedPeer::~ScriptedPeer() {
  while (!streams_.empty()) Close(streams_.begin()->first);
  close(listener_);
  close(udp_);
}

void ScriptedPeer::SslFree::operator()(ssl_st* ssl) const { SSL_free(ssl); }
void ScriptedPeer::SslFree::operator()(ssl_ctx_st* context) const { SSL_CTX_free(context); }

// Affects only connections made or accepted afterwards. The one context serves both directions.
void ScriptedPeer::SpeakTls(const std::string& certificatePath, const std::string& keyPath,
                            const PeerTlsOptions& options) {
  tls_.reset(SSL_CTX_new(TLS_method()));
  SSL_CTX* context = tls_.get();
  if (!tls_ || SSL_CTX_use_certificate_chain_file(context, certificatePath.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, keyPath.c_str(), SSL_FILETYPE_PEM) != 1) {
    throw std::runtime_error("cannot speak TLS with " + certificatePath);
  }
  const std::string& roots = options.clientRootPath;
  if (!roots.empty()) {
    if (SSL_CTX_load_verify_locations(context, roots.c_str(), nullptr) != 1) throw std::runtime_error("bad roots");
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
  }
  // Equal lower and upper bounds leave just the one version.
  if (options.onlyVersion != 0 && (SSL_CTX_set_min_proto_version(context, options.onlyVersion) != 1 ||
                                   SSL_CTX_set_max_proto_version(context, options.onlyVersion) != 1)) {
    throw std::runtime_error("cannot speak only that TLS version");
  }
  // This list governs TLS 1.2 and below; the suites of TLS 1.3 are set apart from it.
  if (!options.ciphers.empty() && SSL_CTX_set_cipher_list(context, options.ciphers.c_str()) != 1) {
    throw std::runtime_error("cannot take the suites " + options.ciphers);
  }
}

// The handshake blocks, for no longer than its patience: the library's side of it runs on a thread of its own.
bool ScriptedPeer::Secure(int connection, bool accepting) {
  if (!tls_) return true;
  Stream& stream = streams_[connection];
  stream.pstSsl.reset(SSL_new(tls_.get()));
  SSL_set_fd(stream.pstSsl.get(), connection);
  setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &kHandshakePatience, sizeof kHandshakePatience);
  if ((accepting ? SSL_accept(stream.pstSsl.get()) : SSL_connect(stream.pstSsl.get())) == 1) {
    // From here on ReadStream reads until nothing is left, which would block on a blocking socket.
    // The socket was blocking so far, even an accepted one, since accept4 does not pass on the
    // listener's flag.
    fcntl(connection, F_SETFL, fcntl(connection, F_GETFL) | O_NONBLOCK);
    // The name is null when the client sent none.
    if (accepting) serverName_ = TextOrEmpty(SSL_get_servername(stream.pstSsl.get(), TLSEXT_NAMETYPE_host_name));
    return true;
  }
  Close(connection);
  return false;
}

void ScriptedPeer::SendUdp(uint16_t port, std::string_view text) {
  Endpoint remote(kLoopback, port);
  sendto(udp_, text.data(), text.size(), 0, remote.Get(), remote.size);
}

int ScriptedPeer::Connect(uint16_t port) {
  // Port 0 lets the system choose the local port.
  const int connection = BoundSocket(SOCK_STREAM, {address_, 0});
  Endpoint remote(kLoopback, port);
  if (connect(connection, remote.Get(), remote.size) != 0) {
    close(connection);
    return -1;
  }
  const int on = 1;
  setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // The entry must exist before Secure runs, because Close only closes descriptors that `streams_`
  // knows.
  streams_[connection].remotePort = port;
  return Secure(connection, false) ? connection : -1;
}

void ScriptedPeer::SendTcp(int connection, std::string_view text) {
  const auto stream = streams_.find(connection);
  // Text for a connection that is already closed is dropped silently.
  if (stream == streams_.end()) return;
  if (ssl_st* ssl = stream->second.pstSsl.get()) {
    SSL_write(ssl, text.data(), static_cast<int>(text.size()));
  } else {
    send(connection, text.data(), text.size(), MSG_NOSIGNAL);
  }
}

void ScriptedPeer::Close(int connection) {
  // Erasing first frees the TLS session while its descriptor is still open. A second Close does
  // nothing, which matters because the number may belong to another socket by then.
  if (streams_.erase(connection) != 0) close(connection);
}

bool ScriptedPeer::IsOpen(int connection) {
  // A close by the other side is noticed only by reading.
  Poll();
  return streams_.contains(connection);
}

void ScriptedPeer::Reply(const PeerMessage& received, std::string_view text) {
  // A negative connection marks a message that came by UDP.
  if (received.connection < 0) return SendUdp(received.sourcePort, text);
  SendTcp(received.connection, text);
}

void ScriptedPeer::Respond(const PeerMessage& request, std::string_view status, const HeaderLines& headers,
                           std::string_view body, std::string_view toTag) {
  Reply(request, request.Response(status, headers, body, toTag));
}

// Messages that came before the call count too, oldest first, and those passed over stay for a
// later call. When the time runs out the result is an empty message.
PeerMessage ScriptedPeer::Receive(std::string_view what, std::chrono::milliseconds limit) {
  PeerMessage found;
  WaitUntil(
      [&] {
        if (whileWaiting_) whileWaiting_();
        Poll();
        for (Arrival& arrival : arrivals_) {
          if (arrival.givenOut || !arrival.message.Is(what)) continue;
          arrival.givenOut = true;
          found = arrival.message;
          return true;
        }
        return false;
      },
      limit);
  return found;
}

void ScriptedPeer::Poll() {
  ReadDatagrams();
  AcceptConnections();
  for (auto next = streams_.begin(); next != streams_.end();) {
    // The iterator moves on before Close can erase the entry it stood on.
    auto& [connection, stream] = *next++;
    if (!ReadStream(connection, stream)) Close(connection);
  }
}

std::vector<PeerMessage> ScriptedPeer::Received(std::string_view what) {
  Poll();
  std::vector<PeerMessage> messages;
  for (const Arrival& arrival : arrivals_) {
    if (arrival.message.Is(what)) messages.push_back(arrival.message);
  }
  return messages;
}

std::vector<uint64_t> ScriptedPeer::ArrivalTimesMs(std::string_view what) {
  const std::vector<PeerMessage> messages = Received(what);
  std::vector<uint64_t> times;
  // Times count from the first match: arrivals at 1000, 1500 and 2500 give 0, 500 and 1500.
  for (const PeerMessage& message : messages) times.push_back(message.arrivalMs - messages.front().arrivalMs);
  return times;
}

void ScriptedPeer::Forget() {
  // Reads first, so that messages still waiting in the sockets are forgotten as well.
  Poll();
  arrivals_.clear();
}

std::vector<PeerMessage> ScriptedPeer::TakeAll() {
  std::vector<PeerMessage> messages = Received();
  arrivals_.clear();
  return messages;
}

void ScriptedPeer::ReadDatagrams() {
  char buffer[kReadSize];
  Endpoint source;
  // Zero is a valid length, that of an empty datagram; only a negative result ends the loop.
  for (ssize_t n; (n = recvfrom(udp_, buffer, sizeof buffer, MSG_DONTWAIT, source.Get(), &source.size)) >= 0;) {
    Record(std::string(buffer, n), source.Port(), -1);
  }
}

void ScriptedPeer::AcceptConnections() {
  Endpoint source;
  for (int connection; (connection = accept4(listener_, source.Get(), &source.size, SOCK_CLOEXEC)) >= 0;) {
    // Else an answer waits for the acknowledgement of what went before it, such as the tickets of TLS 1.3.
    const int on = 1;
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    streams_[connection].remotePort = source.Port();
    Secure(connection, true);
  }
}

// Returns false once the other side has closed. Line ends between messages are recorded as messages of their own.
bool ScriptedPeer::ReadStream(int connection, Stream& stream) {
  char buffer[kReadSize];
  ssize_t n = 0;
  bool open = false;
  if (ssl_st* ssl = stream.pstSsl.get()) {
    for (size_t got = 0; SSL_read_ex(ssl, buffer, sizeof buffer, &got) == 1;) stream.unframed.append(buffer, got);
    // Wanting more input means that the stream is merely idle; any other result counts as closed.
    open = SSL_get_error(ssl, 0) == SSL_ERROR_WANT_READ;
  } else {
    while ((n = recv(connection, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) stream.unframed.append(buffer, n);
    open = n < 0 && errno == EAGAIN;
  }

  // A message ends Content-Length bytes after the blank line, and a missing header counts as 0.
  // With a head of 300 bytes and a length of 120, 350 bytes are left in `unframed` until a later
  // Poll has brought the other 70. Messages that came just before a close are still recorded.
  for (size_t end; (end = stream.unframed.find("\r\n\r\n")) != std::string::npos;) {
    const PeerMessage head{stream.unframed.substr(0, end + 4)};
    const size_t length = head.text.size() + std::strtoul(head.Header("Content-Length").c_str(), nullptr, 10);
    if (stream.unframed.size() < length) break;
    Record(stream.unframed.substr(0, length), stream.remotePort, connection);
    stream.unframed.erase(0, length);
  }
  return open;
}

void ScriptedPeer::Record(std::string text, uint16_t sourcePort, int connection) {
  // The time is that of the reading, so it is only as exact as Poll is frequent.
  arrivals_.push_back({{std::move(text), OsMonotonicMs(), sourcePort, connection}});
}

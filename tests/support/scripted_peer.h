// A SIP peer that a test plays by hand. It listens for UDP and TCP on one loopback port that the system picks, and
// does nothing between the test's calls.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/peer_message.h"
#include "support/wait.h"

struct ssl_st;
struct ssl_ctx_st;

// A loopback port that was free for both UDP and TCP a moment ago, and that no other test process will be given.
uint16_t FreePort();

// What a scripted peer asks of the clients that it accepts over TLS.
struct PeerTlsOptions {
  std::string clientRootPath{};  // Set: a client must show a certificate that leads to this root.
  int onlyVersion = 0;           // Set, as 0x304 for TLS 1.3: the one version spoken.
  std::string ciphers{};         // OpenSSL's cipher string for TLS 1.2 and below; empty for its default.
};

class ScriptedPeer {
 public:
  // `whileWaiting` runs while Receive waits; it usually pumps the test host. The library is taken to be at 127.0.0.1.
  explicit ScriptedPeer(std::function<void()> whileWaiting = {}, std::string address = "127.0.0.1", uint16_t port = 0);
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;
  ~ScriptedPeer();

  const std::string& Address() const { return address_; }
  uint16_t Port() const { return port_; }
  std::string HostPort() const { return address_ + ":" + std::to_string(port_); }

  // From now on the connections that it accepts or makes speak TLS, as a server with these files and as a client
  // that verifies nothing.
  void SpeakTls(const std::string& certificatePath, const std::string& keyPath, const PeerTlsOptions& options = {});
  // The server name in the hello of the latest connection that it accepted over TLS; empty when there was none.
  const std::string& ServerNameHeard() const { return serverName_; }

  void SendUdp(uint16_t port, std::string_view text);
  // Returns the connection, or -1.
  int Connect(uint16_t port);
  void SendTcp(int connection, std::string_view text);
  void Close(int connection);
  // Whether the other side has not closed it yet.
  bool IsOpen(int connection);

  // Sends the way that `received` came.
  void Reply(const PeerMessage& received, std::string_view text);
  void Respond(const PeerMessage& request, std::string_view status, const HeaderLines& headers = {},
               std::string_view body = {}, std::string_view toTag = "peer");

  // Waits for the oldest message that is `what` (see PeerMessage::Is) and was not given out before. The result is
  // empty when none came.
  PeerMessage Receive(std::string_view what = {}, std::chrono::milliseconds limit = kPatience);

  // Reads what has arrived, stamping it with the time. Call it at each step of a manual clock.
  void Poll();
  // All such messages so far, given out or not, and their times counted from the first.
  std::vector<PeerMessage> Received(std::string_view what = {});
  std::vector<uint64_t> ArrivalTimesMs(std::string_view what);
  void Forget();
  // Gives all that has arrived, and forgets it.
  std::vector<PeerMessage> TakeAll();

 private:
  struct SslFree {
    void operator()(ssl_st* ssl) const;
    void operator()(ssl_ctx_st* context) const;
  };
  struct Stream {
    uint16_t remotePort = 0;
    std::string unframed;
    std::unique_ptr<ssl_st, SslFree> pstSsl;  // Null over plain TCP.
  };
  struct Arrival {
    PeerMessage message;
    bool givenOut = false;
  };

  void ReadDatagrams();
  void AcceptConnections();
  bool ReadStream(int connection, Stream& stream);
  void Record(std::string text, uint16_t sourcePort, int connection);
  // False when the handshake fails; the connection is then closed.
  bool Secure(int connection, bool accepting);

  std::function<void()> whileWaiting_;
  std::string address_;
  uint16_t port_ = 0;
  int udp_ = -1;
  int listener_ = -1;
  std::unique_ptr<ssl_ctx_st, SslFree> tls_;
  std::string serverName_;
  std::map<int, Stream> streams_;
  std::vector<Arrival> arrivals_;
};

// Starts the socket component with one user that records all it is told. The test runs the tick itself.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/socket.h"
#include "socket/core/globals.h"
#include "socket/info/statistics.h"
#include "socket/zant.h"

ZantSockAddr Loopback(uint16_t port, bool ipV6 = false);
// Whether a socket can be bound to ::1 here: some machines run without IPv6.
bool HasIpv6Loopback();
inline constexpr char kNoIpv6Loopback[] = "the IPv4 row ran; this machine has no IPv6 loopback";

// A port that was free for TCP and UDP a moment ago. The component takes no port 0 for a listener.
uint16_t FreePort();

// The far end of a link: a plain blocking socket on loopback.
class RawSocket {
 public:
  explicit RawSocket(zant::Protocol protocol, const ZantSockAddr& local = Loopback(0));
  RawSocket(RawSocket&& other) noexcept;
  ~RawSocket() { Close(); }

  static RawSocket Listener(uint32_t backlog = 8);
  static RawSocket ConnectedTo(const ZantSockAddr& peer, uint16_t localPort = 0);
  RawSocket Accept() const;

  net::Socket Handle() const { return socket_; }
  ZantSockAddr Address() const;
  void Send(std::string_view bytes) const;
  void SendTo(std::string_view bytes, const ZantSockAddr& peer) const;
  // What has arrived so far. It never waits.
  std::string Drain();
  bool SawEnd() const { return sawEnd_; }
  void Close();
  void Reset();

 private:
  explicit RawSocket(net::Socket socket) : socket_(socket) {}

  net::Socket socket_ = net::kNoSocket;
  bool sawEnd_ = false;
};

class SocketTest : public testing::Test {
 public:
  using Link = ZantLinkIdInfo;

  // The messages of both framing callbacks are "<length>:<text>"; the user records the text.
  enum class Framer { Convert, ConvertAndReceive, WholeReads };

  struct Setup {
    ZantInitPara para = {.ulMaxSuApplicationNum = 4,
                         .ulMaxSocketNum = 32,
                         .ucSctpIsValid = 0,
                         .ucSendIsValid = 1,
                         .ucRecvIsValid = 1,
                         .ucHoldHugeSndData = 1};
    zant::BufferMode buffers = zant::BufferMode::Dynamic;
    uint32_t nodeNum = 16;
    Framer framer = Framer::ConvertAndReceive;
    std::function<void()> beforeAlloc;
  };

  struct Event {
    Link link;
    zant::LinkEvent event;
    uint32_t cause;
  };
  struct SendResult {
    uint32_t context;
    zant::SendOutcome outcome;
    uint32_t sentLen;
  };
  struct Message {
    uint32_t linkId;
    std::string text;
    ZantSockAddr sender;
    uint32_t pullResult;
  };

  static constexpr uint32_t kFirstAcceptedName = 1000;
  static constexpr uint32_t kPullRoom = 16384;

  static std::string Framed(std::string_view text) { return std::to_string(text.size()) + ":" + std::string(text); }
  static zant::Error ErrorWord() { return gsZantDbSocketGlobal.ulErrorCode; }
  static uint32_t Counter(zant::GlobalStat stat);
  static zant::LinkState StateOf(const Link& link);

  // The two steps of Start.
  static uint32_t Configure(const ZantInitPara& para);
  uint32_t RegisterUser();

  // Starts the component as `setup` says and registers the user, with the error log on.
  void Start();
  void TearDown() override;

  void Tick();
  bool TickUntil(const std::function<bool()>& condition);
  bool TickUntilEvent(const Link& link, zant::LinkEvent event);

  uint32_t Create(uint8_t serverFlag, zant::Protocol protocol, const ZantSockAddr* local, const ZantSockAddr* remote,
                  Link& link);
  // These fail the test when the link is refused.
  Link Listen(const ZantSockAddr& local);
  Link Connect(const ZantSockAddr& remote);
  Link OpenUdp(const ZantSockAddr& local, const ZantSockAddr* remote = nullptr);
  // A set-up client link and its far end, whose buffers are small enough to stall soon.
  std::pair<Link, RawSocket> ConnectToRawPeer();
  // Ticks until one more connection has been accepted than have been awaited so far.
  Link AwaitAccepted();

  uint32_t Send(const Link& link, std::string text, uint32_t context = 0, uint32_t* sentLen = nullptr);
  uint32_t Pull(const Link& link, Message& message);
  static uint32_t Delete(const Link& link) {
    return ZantDeleteConnect(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime);
  }

  template <typename T>
  static uint32_t Control(const Link& link, zant::LinkRequest request, T value) {
    return ZantSetConnectControl(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, request, &value);
  }
  template <typename T>
  uint32_t SetUser(zant::UserRequest request, T value) {
    return ZantSetAppUserPara(user, request, &value);
  }
  static uint32_t SwitchOn(zant::ComponentOption option);

  std::vector<zant::LinkEvent> EventsOf(const Link& link) const;
  std::vector<std::string> Texts() const;
  std::string Log() const;

  Setup setup;
  uint32_t user = zant::kNone;

  // What a test adds to the user's callbacks, after the call has been recorded.
  std::function<void(const Link&, zant::LinkEvent)> onEvent;
  std::function<uint32_t(const Link&)> onNewConnection;
  std::function<uint32_t(const Link&)> onSetOptions;
  std::function<void(const Link&)> onSendResult;
  std::function<uint32_t(const Link&)> onData;
  bool pullWhenAnnounced = true;

  // Written under the mutex. A test that runs other threads reads them when those have stopped.
  mutable std::mutex mutex;
  std::vector<Event> events;
  std::vector<SendResult> results;
  std::vector<Message> messages;
  std::vector<uint32_t> announced;
  std::vector<Link> accepted;
  std::string log;
  std::atomic<int> packetsHeld = 0;

 protected:
  SocketTest();

 private:
  std::atomic<uint32_t> nextName_ = 1;
  size_t acceptsAwaited_ = 0;
};

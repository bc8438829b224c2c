/*
 * Puts the socket component under a test's control: plain functions are registered as its
 * operating system and as its user, and what they are told is kept in lists on the current
 * SocketTest. They find that test through a file-wide pointer, record under its mutex and run the
 * test's own hooks outside it. Start configures, allocates, kicks off and registers the user, in
 * that order; after that a test ticks the component and waits for conditions on the lists.
 * RawSocket plays the far end with ordinary blocking sockets.
 */
#include "socket_fixture.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/os/thread.h"
#include "platform/util/number.h"
#include "socket/core/switches.h"
#include "socket/info/link_info.h"
#include "socket/tli/tli.h"
#include "socket/tls/tick.h"
#include "support/wait.h"

using namespace zant;

namespace {

using Link = SocketTest::Link;

constexpr uint32_t kSmallBuffer = 4096;

// The callbacks carry no fixture of their own, so the constructor leaves its address here. No
// callback may run before a SocketTest exists or after it is gone.
SocketTest* gTest = nullptr;

std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

template <typename T>
void Record(std::vector<T>& list, T item) {
  // The lock ends with this function. Hooks run after it, because std::mutex is not recursive and
  // a hook may call Texts or EventsOf, which lock it again.
  const std::lock_guard lock(gTest->mutex);
  list.push_back(std::move(item));
}

[[gnu::format(printf, 3, 4)]] void RecordLog(uint32_t, uint32_t, const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  const std::lock_guard lock(gTest->mutex);
  gTest->log += line;
}

uint32_t NoTimer() { return kSuccess; }

uint32_t Move(void* to, size_t room, const void* from, size_t count) {
  EXPECT_LE(count, room);
  std::memmove(to, from, count);
  return kSuccess;
}

// The entries are matched by position, so their order must be that of the fields of ZantOsFunc.
// Move can stand in two places because memmove also copes with ranges that overlap.
const ZantOsFunc kOsTable = {
    NoTimer,
    NoTimer,
    NoTimer,
    NoTimer,
    OsThreadId,
    [](uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); },
    [](size_t size) { return std::malloc(size); },
    [](void* block) { return std::free(block), kSuccess; },
    Move,
    [](void* to, size_t, int byte, size_t count) { return std::memset(to, byte, count), kSuccess; },
    Move,
};

uint32_t OnEvent(uint32_t name, uint32_t id, uint32_t stamp, const ZantSockAddr*, const ZantSockAddr*, Protocol,
                 LinkEvent event, uint32_t cause, void*) {
  Record(gTest->events, {{name, id, stamp}, event, cause});
  if (gTest->onEvent) gTest->onEvent({name, id, stamp}, event);
  return kSuccess;
}

uint32_t Deliver(const Link& link, SocketTest::Message message) {
  Record(gTest->messages, std::move(message));
  return gTest->onData ? gTest->onData(link) : kSuccess;
}

uint32_t OnData(uint32_t name, uint32_t id, uint32_t stamp, const ZantSockAddr*, const ZantSockAddr* remote, Protocol,
                uint32_t, uint32_t length, uint8_t* data, void*) {
  SocketTest::Message message = {id, {}, *remote, kPullDone};
  // Null data only announces a length. With pullWhenAnnounced set, the data is fetched at once and
  // recorded as a message, even if the pull fails and the text stays empty. Otherwise only the
  // length is recorded, and the test may pull later.
  if (data != nullptr) {
    message.text.assign(data, data + length);
  } else {
    Record(gTest->announced, length);
    if (!gTest->pullWhenAnnounced) return gTest->onData ? gTest->onData({name, id, stamp}) : kSuccess;
    gTest->Pull({name, id, stamp}, message);
  }
  return Deliver({name, id, stamp}, message);
}

uint32_t OnNewConnection(uint32_t, uint32_t, uint32_t, Protocol, uint32_t id, uint32_t stamp, const ZantSockAddr*,
                         const ZantSockAddr*, uint32_t* name, void*) {
  // The hook runs first, while the connection has no name yet, hence kNone. A refusal leaves here,
  // so no name is used up and nothing is added to accepted.
  if (gTest->onNewConnection) SIP_TRY(gTest->onNewConnection({kNone, id, stamp}));
  // Name and list entry are made under one lock, or two threads could give out the same name. The
  // size before the append is the offset: the first connection becomes 1000, the second 1001.
  const std::lock_guard lock(gTest->mutex);
  *name = SocketTest::kFirstAcceptedName + static_cast<uint32_t>(gTest->accepted.size());
  gTest->accepted.push_back({*name, id, stamp});
  return kSuccess;
}

uint32_t OnSendResult(uint32_t name, uint32_t id, uint32_t stamp, uint32_t context, uint32_t, uint32_t,
                      const ZantSockAddr*, const ZantSockAddr*, SendOutcome outcome, uint32_t sentLen, uint32_t, void*,
                      void*) {
  Record(gTest->results, {context, outcome, sentLen});
  if (gTest->onSendResult) gTest->onSendResult({name, id, stamp});
  return kSuccess;
}

uint32_t OnSetOptions(uint32_t name, uint32_t id, uint32_t stamp, uint8_t, Protocol, void*) {
  return gTest->onSetOptions ? gTest->onSetOptions({name, id, stamp}) : kSuccess;
}

struct Frame {
  bool bad = false;
  uint32_t headLen = 0;
  uint32_t totalLen = 0;  // 0 while the head is incomplete.
};

// Reads the head of a message without looking at its text. For "5:hello" the colon is at index 1,
// so headLen is 2 and totalLen 7. Even the empty message "0:" has a total of 2, so it cannot be
// mistaken for an incomplete head.
Frame ReadFrame(std::string_view bytes) {
  uint32_t length = 0;
  const char* const colon = std::from_chars(bytes.begin(), bytes.end(), length).ptr;
  // Input that is empty or ends within the digits, such as "12", may still grow into a head, so it
  // is incomplete and not bad.
  if (colon == bytes.end()) return {};
  if (*colon != ':') return {.bad = true};
  const auto headLen = static_cast<uint32_t>(colon - bytes.begin() + 1);
  return {false, headLen, headLen + length};
}

uint32_t Convert(uint32_t, uint32_t, uint32_t length, uint8_t* data, uint32_t* messageLen, void*) {
  const Frame frame = ReadFrame({reinterpret_cast<char*>(data), length});
  *messageLen = frame.totalLen;
  return frame.bad ? kFailure : kSuccess;
}

// Cuts as many whole messages as it can from one read. With "2:hi5:wor" the first has a total of 4
// and is delivered; the rest announces 7 bytes but holds 5, so the call ends with taken at 4 and
// expected at 7.
uint32_t ConvertAndReceive(uint32_t name, uint32_t id, uint32_t stamp, const ZantSockAddr*, const ZantSockAddr* remote,
                           uint32_t length, uint8_t* data, uint32_t* taken, uint32_t* expected, void*) {
  // A copy, because the test may delete the link, and with it the buffer, after any message.
  const std::string bytes(data, data + length);
  if (gTest->setup.framer == SocketTest::Framer::WholeReads) {
    *taken = length;
    return Deliver({name, id, stamp}, {id, bytes, *remote, kPullDone});
  }
  for (*taken = 0;;) {
    const std::string_view rest = std::string_view(bytes).substr(*taken);
    const Frame frame = ReadFrame(rest);
    *expected = frame.totalLen;
    if (frame.bad) return kFailure;
    if (frame.totalLen == 0 || frame.totalLen > rest.size()) return kSuccess;
    Deliver({name, id, stamp},
            {id, std::string(rest.substr(frame.headLen, frame.totalLen - frame.headLen)), *remote, kPullDone});
    *taken += frame.totalLen;
  }
}

// A packet is a std::string.
void AddPacketCallBacks(ZantSuCallBackFunc& table) {
  table.pfZantSuiGetDataFromPacketCallBackFunc = [](uint32_t, void* packet, uint32_t* length, const uint8_t** data,
                                                    void*) {
    const std::span<const uint8_t> bytes = BytesOf(*static_cast<std::string*>(packet));
    *data = bytes.data();
    *length = static_cast<uint32_t>(bytes.size());
    return kSuccess;
  };
  // Each copy is a new string that belongs to the component until the free callback below gets it
  // back. packetsHeld goes up here and down there, so anything above zero after the shutdown is a
  // leak.
  table.pfZantSuiPacketDataCopyCallBackFunc = [](uint32_t, void* packet, void** copy, void*) {
    *copy = new std::string(*static_cast<std::string*>(packet));
    ++gTest->packetsHeld;
    return kSuccess;
  };
  table.pfZantSuiPacketDataFreeCallBackFunc = [](void* copy, void*) {
    delete static_cast<std::string*>(copy);
    --gTest->packetsHeld;
    return kSuccess;
  };
}

// Each counter of live links must agree with the table, however the test's links came and went.
void ExpectCountersMatchTable() {
  uint32_t tcp = 0, udp = 0, clients = 0, listeners = 0, children = 0;
  for (uint32_t id = 0; id < MaxSocketNum(); ++id) {
    const ZantSocketInfo& link = LinkAt(id);
    if (!IsInUse(link)) continue;
    tcp += link.ulTlProtocolType == Protocol::Tcp;
    udp += link.ulTlProtocolType == Protocol::Udp;
    ++(link.ucListenFlag ? listeners : link.ucConnectType == ConnectType::Client ? clients : children);
  }
  EXPECT_EQ(SocketTest::Counter(GlobalStat::TcpLinkNum), tcp);
  EXPECT_EQ(SocketTest::Counter(GlobalStat::UdpLinkNum), udp);
  EXPECT_EQ(SocketTest::Counter(GlobalStat::ClientNum), clients);
  EXPECT_EQ(SocketTest::Counter(GlobalStat::ServerNum), listeners);
  EXPECT_EQ(SocketTest::Counter(GlobalStat::SrvAcceptNum) + SocketTest::Counter(GlobalStat::SrvConnNum), children);
  EXPECT_EQ(gsZantDbSocketGlobal.ulAllocSocketNum, clients + listeners + children);
}

}  // namespace

ZantSockAddr Loopback(uint16_t port, bool ipV6) {
  constexpr uint8_t kV4[] = {127, 0, 0, 1};
  constexpr uint8_t kV6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  ZantSockAddr address = {port, 1, {{ipV6 ? kAddrTypeIpV6 : kAddrTypeIpV4}}};
  std::memcpy(address.sIpAddr[0].ulIpV6Addr, ipV6 ? kV6 : kV4, ipV6 ? sizeof kV6 : sizeof kV4);
  return address;
}

bool HasIpv6Loopback() {
  net::Socket udp = net::kNoSocket;
  // Opening is not enough, as the family can exist without the ::1 address, so a bind is tried
  // too. Port 0 lets the system choose, so a busy port cannot spoil the answer.
  const bool works = net::Open(net::kFamilyIpv6, net::kDatagram, net::kProtocolUdp, udp) == 0 &&
                     net::Bind(udp, ZantTliEndPointToSockAddr(Loopback(0, true))) == 0;
  net::Close(udp);
  return works;
}

uint16_t FreePort() {
  for (;;) {
    // The temporary socket closes at the end of this statement, which frees the TCP port again.
    // The same number is then tried for UDP, and a clash starts over with a new port.
    const ZantSockAddr address = RawSocket(Protocol::Tcp).Address();
    net::Socket udp = net::kNoSocket;
    net::Open(net::kFamilyIpv4, net::kDatagram, net::kProtocolUdp, udp);
    const bool free = net::Bind(udp, ZantTliEndPointToSockAddr(address)) == 0;
    net::Close(udp);
    if (free) return address.usPort;
  }
}

RawSocket::RawSocket(Protocol protocol, const ZantSockAddr& local) {
  const net::SockAddr address = ZantTliEndPointToSockAddr(local);
  EXPECT_EQ(
      net::Open(address.usFamily, protocol == Protocol::Tcp ? net::kStream : net::kDatagram, Number(protocol), socket_),
      0);
  EXPECT_EQ(net::Bind(socket_, address), 0);
}

RawSocket::RawSocket(RawSocket&& other) noexcept : socket_(std::exchange(other.socket_, net::kNoSocket)) {}

RawSocket RawSocket::Listener(uint32_t backlog) {
  RawSocket listener(Protocol::Tcp);
  EXPECT_EQ(net::Listen(listener.socket_, backlog), 0);
  return listener;
}

RawSocket RawSocket::ConnectedTo(const ZantSockAddr& peer, uint16_t localPort) {
  // The near end is bound to IPv4 loopback, so the peer must be an IPv4 address too. The kernel
  // completes the connection through the listener's backlog, so connecting does not wait for a
  // tick.
  RawSocket client(Protocol::Tcp, Loopback(localPort));
  EXPECT_EQ(net::Connect(client.socket_, ZantTliEndPointToSockAddr(peer)), 0);
  return client;
}

RawSocket RawSocket::Accept() const {
  net::SockAddr peer;
  net::Socket accepted = net::kNoSocket;
  EXPECT_EQ(net::Accept(socket_, peer, accepted), 0);
  return RawSocket(accepted);
}

ZantSockAddr RawSocket::Address() const {
  net::SockAddr address;
  net::GetLocalAddress(socket_, address);
  ZantSockAddr endPoint;
  ZantTliSockAddrToEndPoint(address, endPoint);
  return endPoint;
}

void RawSocket::Send(std::string_view bytes) const {
  uint32_t sent = 0;
  EXPECT_EQ(net::Send(socket_, BytesOf(bytes), 0, sent), 0);
  EXPECT_EQ(sent, bytes.size());
}

void RawSocket::SendTo(std::string_view bytes, const ZantSockAddr& peer) const {
  uint32_t sent = 0;
  EXPECT_EQ(net::SendTo(socket_, BytesOf(bytes), 0, ZantTliEndPointToSockAddr(peer), sent), 0);
}

std::string RawSocket::Drain() {
  std::string all;
  std::vector<uint8_t> chunk(UINT16_MAX);
  // sawEnd_ comes first because a stream that has ended stays readable, and the loop would never
  // finish. The zero timeout makes Select return at once when nothing has arrived.
  for (net::Readiness ready; !sawEnd_ && net::Select(socket_, {.bReadable = true}, 0, ready) == 0 && ready.bReadable;) {
    uint32_t count = 0;
    sawEnd_ = net::Receive(socket_, chunk, 0, count) != 0 || count == 0;
    all.append(reinterpret_cast<char*>(chunk.data()), count);
  }
  return all;
}

void RawSocket::Close() {
  if (socket_ != net::kNoSocket) net::Close(std::exchange(socket_, net::kNoSocket));
}

void RawSocket::Reset() {
  // Linger switched on with a time of zero makes the close drop the connection with a reset
  // instead of the normal ending.
  constexpr net::Linger kAbort = {1, 0};
  net::SetOption(socket_, net::kLevelSocket, net::kOptLinger, &kAbort, sizeof kAbort);
  Close();
}

SocketTest::SocketTest() { gTest = this; }

uint32_t SocketTest::Counter(GlobalStat stat) { return gpsZantGlobalStatInfo->aulCounter[Number(stat)]; }

LinkState SocketTest::StateOf(const Link& link) {
  LinkState state = LinkState::Free;
  ZantGetConnectInfo(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, LinkInfo::State, &state);
  return state;
}

uint32_t SocketTest::Configure(const ZantInitPara& para) {
  SIP_TRY(ZantInitSetParameter(&para));
  const ZantSmFunc management = {RecordLog, [](uint32_t, uint32_t, uint32_t) {}};
  SIP_TRY(ZantRegisterCallBackFunc(CallBackTable::OperatingSystem, &kOsTable));
  return ZantRegisterCallBackFunc(CallBackTable::SystemManagement, &management);
}

// The registration writes user, so the node number can be set only after it. Just one of the two
// stream callbacks is filled in: WholeReads has none of its own and shares ConvertAndReceive,
// which tells the two modes apart.
uint32_t SocketTest::RegisterUser() {
  ZantSuCallBackFunc table = {OnEvent, OnData, OnNewConnection, OnSendResult};
  table.pfZantSetConnOptAfterCreateSockCallBackFunc = OnSetOptions;
  if (setup.framer == Framer::Convert) {
    table.pfZantStreamConvertCallBackFunc = Convert;
  } else {
    table.pfZantStreamConvertAndDataRecvCallBackFunc = ConvertAndReceive;
  }
  if (setup.buffers == BufferMode::Dynamic) AddPacketCallBacks(table);
  SIP_TRY(ZantRegisterAppUser(&table, nullptr, &user));
  return setup.buffers == BufferMode::Dynamic ? SetUser(UserRequest::DynamicNodeNum, setup.nodeNum) : kSuccess;
}

void SocketTest::Start() {
  ASSERT_EQ(Configure(setup.para), kSuccess);
  // Runs after the parameters are in and before the tables are allocated, which is the place for
  // options that must be known by then. A failed ASSERT leaves only Start, not the test that
  // called it.
  if (setup.beforeAlloc) setup.beforeAlloc();
  ASSERT_EQ(ZantInitAlloc(), kSuccess);
  ASSERT_EQ(ZantInitKickoff(), kSuccess);
  constexpr uint8_t kErrorLogOn[] = {ZANT_DBG_TYPE_ERROR, 1};
  ZantDebugSetDbgLevel(kErrorLogOn);
  ASSERT_EQ(RegisterUser(), kSuccess);
}

void SocketTest::TearDown() {
  // They may refer to the test's locals, which are gone.
  onEvent = nullptr;
  onSendResult = nullptr;
  // The counters are compared with the live table, so this comes before ZantInitDestroy. It is
  // skipped when Start did not get that far or the test has already shut the component down.
  if (IsInitialised()) ExpectCountersMatchTable();
  ZantInitDestroy();
  EXPECT_EQ(packetsHeld, 0);
  EXPECT_THAT(log, testing::Not(testing::HasSubstr("Pop Error")));
  if (HasFailure()) std::printf("The component's log:%s\n", log.substr(0, UINT16_MAX).c_str());
}

void SocketTest::Tick() {
  ZantCheckSocketTickTask();
  ZantCheckTlsTickTask();
  ZantCheckSendRecvTickTask();
}

bool SocketTest::TickUntil(const std::function<bool()>& condition) {
  // A condition that already holds costs no tick, and one that this tick fulfils is seen without
  // another round.
  return WaitUntil([&] { return condition() || (Tick(), condition()); });
}

bool SocketTest::TickUntilEvent(const Link& link, LinkEvent event) {
  // The whole record is searched, so an event from before the call counts as well. A second event
  // of the same kind cannot be awaited this way.
  return TickUntil([&] { return std::ranges::count(EventsOf(link), event) != 0; });
}

uint32_t SocketTest::Create(uint8_t serverFlag, Protocol protocol, const ZantSockAddr* local,
                            const ZantSockAddr* remote, Link& link) {
  if (link.ulAppConnectId == kNone) link.ulAppConnectId = nextName_++;
  return ZantCreatConnect(user, link.ulAppConnectId, serverFlag, protocol, 0, local, remote, nullptr, &link.ulSocketId,
                          &link.ulLinkEstTime);
}

Link SocketTest::Listen(const ZantSockAddr& local) {
  Link link;
  EXPECT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Tcp, &local, nullptr, link), kSuccess);
  return link;
}

Link SocketTest::Connect(const ZantSockAddr& remote) {
  const ZantSockAddr local = Loopback(0, remote.sIpAddr[0].ulAddrType == kAddrTypeIpV6);
  Link link;
  EXPECT_EQ(Create(ZANT_LINK_CONFIG_CLIENT, Protocol::Tcp, &local, &remote, link), kSuccess);
  return link;
}

Link SocketTest::OpenUdp(const ZantSockAddr& local, const ZantSockAddr* remote) {
  Link link;
  EXPECT_EQ(Create(ZANT_LINK_CONFIG_CLIENT, Protocol::Udp, &local, remote, link), kSuccess);
  return link;
}

std::pair<Link, RawSocket> SocketTest::ConnectToRawPeer() {
  const RawSocket listener = RawSocket::Listener();
  // Set on the listener before the connect, because accepted sockets inherit the size and the
  // window is first offered during the handshake.
  net::SetOption(listener.Handle(), net::kLevelSocket, net::kOptReceiveBuffer, &kSmallBuffer, sizeof kSmallBuffer);
  const Link link = Connect(listener.Address());
  EXPECT_EQ(
      Control(link, LinkRequest::SocketOption, ZantSockOpt{OptLevel::Socket, OptName::SendBuffer, {kSmallBuffer}}),
      kSuccess);
  EXPECT_TRUE(TickUntilEvent(link, LinkEvent::EstablishSucc));
  return {link, listener.Accept()};
}

Link SocketTest::AwaitAccepted() {
  EXPECT_TRUE(TickUntil([this] { return accepted.size() > acceptsAwaited_; }));
  // Accepted links are handed out once, in order. When the wait fails, the test is marked as
  // failed and gets an empty link, and the count stays put.
  return accepted.size() > acceptsAwaited_ ? accepted[acceptsAwaited_++] : Link{};
}

uint32_t SocketTest::Send(const Link& link, std::string text, uint32_t context, uint32_t* sentLen) {
  const bool packet = setup.buffers == BufferMode::Dynamic;
  uint32_t unread = 0;
  // In dynamic mode the string itself is the packet, so its address is passed and the real length
  // comes from the packet callback. The string dies when this call returns, so what is to be kept
  // must be copied through the callbacks.
  return ZantSendData(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, context, 0, 0, 0,
                      static_cast<uint32_t>(packet ? sizeof(uint32_t) : text.size()),
                      packet ? static_cast<void*>(&text) : text.data(), sentLen != nullptr ? sentLen : &unread);
}

uint32_t SocketTest::Pull(const Link& link, Message& message) {
  std::vector<uint8_t> room(kPullRoom);
  uint8_t* data = room.data();
  uint32_t length = kPullRoom;
  uint32_t time = 0;
  ZantSockAddr local;
  Protocol protocol = Protocol::None;
  message.pullResult = ZantRecvData(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, &local, &message.sender,
                                    &protocol, &time, &length, &data);
  message.text = message.pullResult == kPullDone ? std::string(data, data + length) : "";
  return message.pullResult;
}

uint32_t SocketTest::SwitchOn(ComponentOption option) {
  const uint8_t on = 1;
  uint32_t size = sizeof on;
  return ZantSetComponentPara(option, &on, &size);
}

std::vector<LinkEvent> SocketTest::EventsOf(const Link& link) const {
  const std::lock_guard lock(mutex);
  std::vector<LinkEvent> found;
  for (const Event& event : events) {
    // An id can be used again after a link is gone, so the establishment time must match too. The
    // name is not compared.
    if (event.link.ulSocketId == link.ulSocketId && event.link.ulLinkEstTime == link.ulLinkEstTime) {
      found.push_back(event.event);
    }
  }
  return found;
}

std::vector<std::string> SocketTest::Texts() const {
  const std::lock_guard lock(mutex);
  std::vector<std::string> texts;
  for (const Message& message : messages) texts.push_back(message.text);
  return texts;
}

std::string SocketTest::Log() const {
  const std::lock_guard lock(mutex);
  return log;
}

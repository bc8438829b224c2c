// Plays a script to the whole running library, on a registered line with a call up. Each step begins with a line
// "@<kind><number>", and what follows is a message's first line, its headers, an empty line and its body:
//
//   @d   a request in the call's dialog; the first line is its method
//   @n   a request outside any dialog, likewise
//   @s   a request in the dialog that the library's last request began, likewise
//   @r   a response to the library's last request, or that many before it; the first line is its status
//   @u   the text as it stands, over UDP; with @t, over TCP
//   @c   the clock moves on by that many quarters of a second
//   @h   the host takes the action with that number
//
// In every text, "$P" stands for the peer's address and "$L" for the library's.
#include <netinet/in.h>
#include <sys/syscall.h>
#include <ucsip/ucsip.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/util/text.h"
#include "support/call_rig.h"
#include "support/pool_use.h"
#include "support/registered_line.h"

namespace {

constexpr size_t kMaxSteps = 24;
constexpr uint32_t kMaxQuarterSeconds = 800;
constexpr auto kAftermath = 10min;

uint16_t peerPort = 0;
uint16_t libraryPort = 0;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool MayReach(const sockaddr* address) {
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
  const bool ours =
      address == nullptr || (address->sa_family == AF_INET && ntohl(ipv4->sin_addr.s_addr) == INADDR_LOOPBACK &&
                             (ntohs(ipv4->sin_port) == peerPort || ntohs(ipv4->sin_port) == libraryPort));
  if (!ours) errno = ENETUNREACH;
  return ours;
}

std::string Replaced(std::string text, std::string_view from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Removes the text up to the mark, with the mark, and gives it.
std::string TakeUpTo(std::string& text, std::string_view mark) {
  const std::string taken = text.substr(0, text.find(mark));
  text.erase(0, taken.size() + mark.size());
  return taken;
}

struct Message {
  explicit Message(std::string text) : firstLine(TakeUpTo(text, "\r\n")) {
    for (std::string line; !(line = TakeUpTo(text, "\r\n")).empty();) headers.push_back(line);
    body = text;
  }

  std::string firstLine;
  HeaderLines headers;
  std::string body;
};

uint32_t Transfer(uint32_t id) {
  SipDstInfo target{.enTransferType = SIP_E_TRANSFER_BLIND};
  CopyText(target.stCallParam.aszRemoteNum, "3000");
  return SIP_TransferConnection(id, 0, &target);
}

template <SipSubEventType Type>
uint32_t Subscribe(uint32_t) {
  return SIP_Subscribe(0, Type, Type == SIP_E_EVENT_TYPE_DIALOG ? "3000" : nullptr);
}

// Each takes the newest call. The actions of Player::Act are numbered before these.
constexpr uint32_t (*kActions[])(uint32_t id) = {
    SIP_TearDownConnection,
    SIP_AbandonConnection,
    SIP_AccpetModification,
    SIP_AccpetTransfer,
    SIP_RejectTransfer,
    Transfer,
    [](uint32_t id) { return SIP_ModifyConnection(id, SIP_E_MODIFY_HOLD); },
    [](uint32_t id) { return SIP_RejectModification(id, SIP_E_REJECT_DECLINE); },
    [](uint32_t id) { return SIP_RejectConnection(id, SIP_E_REJECT_BUSY, SIP_E_REASON_USER_BUSY); },
    [](uint32_t id) { return SIP_DivertCall(id, "3000", SIP_E_DIVERT_BUSY); },
    [](uint32_t id) { return SIP_SendMicMuteState(id, 1); },
    [](uint32_t) { return SIP_Register(0); },
    [](uint32_t) { return SIP_Unregister(0, 0); },
    [](uint32_t) { return SIP_Shutdown(0); },
    [](uint32_t) { return SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, nullptr); },
    Subscribe<SIP_E_EVENT_TYPE_MESSAGE_SUMMARY>,
    Subscribe<SIP_E_EVENT_TYPE_DIALOG>,
    Subscribe<SIP_E_EVENT_TYPE_REG>,
    Subscribe<SIP_E_EVENT_TYPE_CALL_INFO>,
    [](uint32_t) { return SIP_UnSubscribe(0, SIP_E_EVENT_TYPE_MESSAGE_SUMMARY, 0, nullptr); },
};

class Player {
 public:
  explicit Player(LibraryRig& library) : library_(library), rig_(library) {
    Check(RegisterLine(library));
    call_ = rig_.AcceptCall();
  }
  // Starting the library anew would take most of the time. Ending the line instead also shows that nothing a peer sends
  // keeps a pool entry for ever.
  ~Player() {
    library_.peer.Close(connection_);
    SIP_Shutdown(0);
    library_.clock.Advance(kAftermath);
    for (const auto& [pool, count] : PoolsInUse()) std::fprintf(stderr, "left behind: %u %s\n", count, pool.c_str());
    Check(PoolsInUse().empty());
    library_.host.log.Clear();
    library_.peer.Forget();
  }

  void Play(std::string script) {
    script =
        Replaced(Replaced(script, "$P", library_.peer.HostPort()), "$L", "127.0.0.1:" + std::to_string(library_.port));
    TakeUpTo(script, "@");
    for (size_t count = 0; count < kMaxSteps && !script.empty(); ++count) {
      std::string step = Replaced(TakeUpTo(script, "\n@") + "\n", "\n", "\r\n");
      const std::string heading = TakeUpTo(step, "\r\n") + " ";
      TakeStep(heading[0], std::strtoul(&heading[1], nullptr, 10), step);
      library_.Settle();
    }
  }

 private:
  void TakeStep(char kind, uint32_t number, const std::string& text) {
    switch (kind) {
      case 'd': return Request(call_, Message(text));
      case 'n': return RequestOutsideDialog(Message(text));
      case 's': return RequestInLibrarysDialog(Message(text));
      case 'r': return Respond(number, Message(text));
      case 'u': return library_.peer.SendUdp(library_.port, text);
      case 't':
        if (connection_ < 0) connection_ = library_.peer.Connect(library_.port);
        return library_.peer.SendTcp(connection_, text);
      case 'c': return library_.clock.Advance(250ms * std::min(number, kMaxQuarterSeconds));
      case 'h': return Act(number);
    }
  }

  void Request(TestCall& dialog, const Message& message) {
    rig_.PeerSends(dialog, message.firstLine, message.headers, message.body);
  }

  void RequestOutsideDialog(const Message& message) {
    TestCall fresh{.callId = "fresh-" + std::to_string(++serial_),
                   .peerEnd = call_.peerEnd,
                   .libraryEnd = call_.invite.Header("To"),
                   .target = call_.invite.RequestUri()};
    Request(fresh, message);
  }

  void RequestInLibrarysDialog(const Message& message) {
    const PeerMessage request = LibrarysRequest(0);
    const std::string to = request.Header("To");
    TestCall dialog{.callId = request.Header("Call-ID"),
                    .peerEnd = ParameterOf(to, "tag").empty() ? to + ";tag=peer" : to,
                    .libraryEnd = request.Header("From"),
                    .target = call_.target,
                    .peerSequence = call_.peerSequence++};
    Request(dialog, message);
  }

  void Respond(uint32_t age, const Message& message) {
    if (const PeerMessage request = LibrarysRequest(age)) {
      rig_.PeerResponds(request, message.firstLine, message.headers, message.body);
    }
  }

  PeerMessage LibrarysRequest(uint32_t age) {
    std::vector<PeerMessage> requests = library_.peer.Received();
    std::erase_if(requests, [](const PeerMessage& message) { return message.Status() != 0; });
    return age < requests.size() ? requests[requests.size() - 1 - age] : PeerMessage{};
  }

  void Act(uint32_t number) {
    enum { kDial, kAnswer, kSetMedia, kOwnActions };
    const auto [appId, id] = *rig_.connectionIds.rbegin();
    if (number == kDial) return Dial(appId + 1);
    if (number < kOwnActions) SIP_SetLocalCap(id, rig_.caps.get(), 0);
    if (number == kAnswer) SIP_AccpetConnection(appId, id);
    if (number >= kOwnActions) kActions[(number - kOwnActions) % std::size(kActions)](id);
  }

  void Dial(uint32_t appId) {
    SipCallParam target{};
    CopyText(target.aszRemoteNum, "2000");
    uint32_t& id = rig_.connectionIds[appId];
    SIP_SetupCall(appId, 0, &id);
    SIP_SetLocalCap(id, rig_.caps.get(), 0);
    if (SIP_StartCall(id, &target) != SIP_E_OK) SIP_UnSetupCall(id);
  }

  LibraryRig& library_;
  CallRig rig_;
  TestCall call_;
  int connection_ = -1;
  uint32_t serial_ = 0;
};

LibraryRig& Library() {
  static LibraryRig* const library = [] {
    auto* rig = new LibraryRig;
    CopyText(rig->config->astAccount[0].aszUcNumber, "ann");
    SetUpLine(*rig);
    rig->config->stStackCfg.bSessionTimer = 1;
    rig->config->stStackCfg.ulSessionExpires = 180;
    peerPort = rig->peer.Port();
    libraryPort = rig->port;
    Check(rig->Start() == SIP_E_OK);
    SIP_SetZANTTICKTIME(1);
    std::atexit([] { SIP_DeInit(); });
    return rig;
  }();
  return *library;
}

}  // namespace

// A script can name any address. These two stand in front of the system's, so that nothing leaves the two ports.
extern "C" int connect(int socket, const sockaddr* address, socklen_t size) {
  return MayReach(address) ? static_cast<int>(syscall(SYS_connect, socket, address, size)) : -1;
}

extern "C" ssize_t sendto(int socket, const void* data, size_t length, int flags, const sockaddr* address,
                          socklen_t size) {
  return MayReach(address) ? syscall(SYS_sendto, socket, data, length, flags, address, size) : -1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Player(Library()).Play(std::string(data, data + size));
  return 0;
}

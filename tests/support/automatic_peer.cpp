/*
 * Two tables drive the peer: `unconfirmed_` holds messages to be repeated until the library reacts
 * to them, and `calls_` the dialogs in which a BYE can be sent. React hands arriving messages to
 * OnRequest or OnResponse, which update both tables and reply. Converse repeats this until nothing
 * arrives, and ConverseFor also moves the manual clock and retransmits. Loses is asked about
 * messages in both directions.
 */
#include "support/automatic_peer.h"

#include "platform/os/clock.h"
#include "platform/os/timer.h"

namespace {

constexpr uint64_t kT1Ms = 500;
constexpr uint64_t kGiveUpMs = 64 * kT1Ms;
constexpr char kSdp[] =
    "v=0\r\no=bob 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 50000 RTP/AVP 8 101\r\n"
    "a=rtpmap:8 PCMA/8000\r\na=rtpmap:101 telephone-event/8000\r\n";
constexpr char kSdpType[] = "Content-Type: application/sdp";

// An ACK gets the key of its INVITE, since it is what confirms the peer's 200; for Call-ID "x"
// both give "xINVITE".
std::string KeyOf(const PeerMessage& message) {
  return message.Header("Call-ID") + (message.Is("ACK") ? "INVITE" : message.Method());
}

}  // namespace

std::string AutomaticPeer::Target() const {
  return "sip:" + std::string(library_.config->astAccount[0].aszNumber) + "@127.0.0.1:" + std::to_string(library_.port);
}

std::string AutomaticPeer::Request(const TestCall& call, const std::string& method, uint32_t sequence,
                                   std::string_view sdp, std::string via) {
  if (via.empty()) via = "SIP/2.0/UDP " + library_.peer.HostPort() + ";branch=z9hG4bK-" + std::to_string(++serial_);
  HeaderLines headers = {"Via: " + via,
                         "Max-Forwards: 70",
                         "From: " + call.peerEnd,
                         "To: " + call.libraryEnd,
                         "Call-ID: " + call.callId,
                         "CSeq: " + std::to_string(sequence) + " " + method};
  if (!sdp.empty()) headers.insert(headers.end(), {Contact(), kSdpType});
  return SipText(method + " " + Target() + " SIP/2.0", headers, sdp);
}

void AutomaticPeer::Dial() {
  const TestCall call{.callId = "automatic-" + std::to_string(++serial_),
                      .peerEnd = "<sip:bob@" + library_.peer.HostPort() + ">;tag=peer",
                      .libraryEnd = "<" + Target() + ">"};
  SendUntilConfirmed(Request(call, "INVITE", 1, kSdp));
}

void AutomaticPeer::HangUpAll() {
  for (const auto& [callId, call] : std::exchange(calls_, {})) SendUntilConfirmed(Request(call, "BYE", 2));
}

bool AutomaticPeer::Loses() {
  const bool loses = std::bernoulli_distribution(lossRate)(random_);
  lostCount += loses;
  return loses;
}

void AutomaticPeer::Send(const std::string& text) {
  if (!Loses()) library_.peer.SendUdp(library_.port, text);
}

void AutomaticPeer::SendUntilConfirmed(const std::string& text) {
  const PeerMessage message{text};
  // One time serves all pending messages, so it is set only when the first is added. With one sent
  // at 0 ms and another at 400 ms, both are repeated at 500 ms.
  if (unconfirmed_.empty()) nextRetransmissionMs_ = OsMonotonicMs() + kT1Ms;
  // A repeated INVITE brings its 200 here again; an entry still pending keeps its first time, so
  // the giving up is not put off.
  unconfirmed_.try_emplace(KeyOf(message), Unconfirmed{message, OsMonotonicMs()});
  Send(text);
}

void AutomaticPeer::Retransmit() {
  nextRetransmissionMs_ = OsMonotonicMs() + kT1Ms;
  std::erase_if(unconfirmed_, [this](const auto& entry) {
    const auto& [message, firstSentMs] = entry.second;
    // The limit is 64 times 500 ms, or 32000 ms since the first sending.
    const bool givesUp = OsMonotonicMs() - firstSentMs >= kGiveUpMs;
    if (!givesUp) Send(message.text);
    if (givesUp && message.Is("INVITE")) ++inviteOutcomes[0];
    return givesUp;
  });
}

void AutomaticPeer::OnRequest(const PeerMessage& request) {
  const std::string callId = request.Header("Call-ID");
  ++requestCounts[request.Method()];
  if (request.Is("ACK")) {
    unconfirmed_.erase(KeyOf(request));
  } else if (request.Is("INVITE")) {
    const PeerMessage answer{request.Response("200 OK", {Contact(), kSdpType}, kSdp)};
    calls_[callId] = {.callId = callId, .peerEnd = answer.Header("To"), .libraryEnd = answer.Header("From")};
    Send(request.Response("180 Ringing", {Contact()}));
    SendUntilConfirmed(answer.text);
  } else {
    if (request.Is("BYE")) calls_.erase(callId);
    if (!Loses()) library_.peer.Respond(request, "200 OK");
  }
}

void AutomaticPeer::OnResponse(const PeerMessage& response) {
  if (response.Status() < 200) return;
  // False for a final response that comes again. It is not counted twice, but one to an INVITE
  // still gets an ACK, as the earlier ACK may have been lost.
  const bool isFirst = unconfirmed_.erase(KeyOf(response)) != 0;
  if (response.Method() != "INVITE") return;
  const TestCall call{
      .callId = response.Header("Call-ID"), .peerEnd = response.Header("From"), .libraryEnd = response.Header("To")};
  const bool accepted = response.Status() == 200;
  inviteOutcomes[response.Status()] += isFirst;
  if (isFirst && accepted) calls_[call.callId] = call;
  // The ACK to a 200 is a transaction of its own and gets a new branch; the ACK to a failure
  // belongs to the INVITE's transaction and so repeats that Via.
  Send(Request(call, "ACK", 1, {}, accepted ? "" : response.Header("Via")));
}

bool AutomaticPeer::React() {
  const std::vector<PeerMessage> messages = library_.peer.TakeAll();
  for (const PeerMessage& message : messages) {
    if (!Loses()) message.Status() == 0 ? OnRequest(message) : OnResponse(message);
  }
  return !messages.empty();
}

void AutomaticPeer::Converse() {
  do {
    library_.Settle();
  } while (React());
}

void AutomaticPeer::ConverseFor(std::chrono::milliseconds time) {
  const uint64_t endMs = OsMonotonicMs() + time.count();
  Converse();
  // `expired` starts true so that the clock is advanced at least once. Later rounds go on until
  // the end time is reached and the last advance returned false.
  for (bool expired = true; expired || OsMonotonicMs() < endMs; Converse()) {
    expired = OsAdvanceManualClock(unconfirmed_.empty() ? endMs : std::min(endMs, nextRetransmissionMs_));
    if (OsMonotonicMs() >= nextRetransmissionMs_) Retransmit();
  }
}

// Every request of the SIP torture test messages (RFC 4475), sent to the library over a loopback socket, gets the
// answer that the RFC expects of an endpoint. Calls that come of them are refused as busy.
#include <gmock/gmock.h>

#include <utility>

#include "platform/util/text.h"
#include "support/call_rig.h"
#include "torture_messages.h"

namespace {

using namespace std::chrono_literals;

// Provisional answers such as 100 count as well, so the wait for one request ends after eight
// reads of up to 2 s each.
constexpr int kMostMessagesPerAnswer = 8;

// LF becomes CR LF, and the placeholders get their values.
std::string AsSent(std::string text, const std::string& host) {
  constexpr std::string_view kHost = "$host";
  for (size_t at = 0; (at = text.find(kHost, at)) != std::string::npos;) text.replace(at, kHost.size(), host);
  std::string sent;
  for (const char c : text) sent += c == '\n' ? std::string("\r\n") : std::string(1, c);
  if (const size_t placeholder = sent.find("$length"); placeholder != std::string::npos) {
    const size_t body = sent.find("\r\n\r\n");
    constexpr size_t kPlaceholder = 7;
    constexpr size_t kEmptyLine = 4;
    sent.replace(placeholder, kPlaceholder, std::to_string(sent.size() - body - kEmptyLine - kPlaceholder));
  }
  return sent;
}

// Reads only the line with the first $host, which is in the topmost Via; a TCP further down, as in
// transports, has no effect. Were $host on the very first line, npos + 1 would wrap to 0 and the
// substring would still be right.
bool ComesOverTcp(const std::string& text) {
  const size_t via = text.find("$host");
  const size_t line = text.rfind('\n', via);
  return text.substr(line + 1, via - line).find("TCP") != std::string::npos;
}

class Torture : public CallTest {
 protected:
  Torture() { CopyText(config->astAccount[0].aszNumber, "user"); }
  void SetUp() override { ASSERT_EQ(Start(), SIP_E_OK); }

  // An INVITE that the library takes for a call waits for a decision, so this runs before each
  // read. Emptying connectionIds through std::exchange keeps a call from being refused twice.
  void RefuseIncomingCalls() {
    Settle();
    for (const auto& [appId, id] : std::exchange(connectionIds, {})) {
      EXPECT_EQ(SIP_RejectConnection(id, SIP_E_REJECT_BUSY, SIP_E_REASON_USER_BUSY), SIP_E_OK);
    }
  }

  // The first final response, or an empty message.
  PeerMessage AwaitFinalAnswer() {
    for (int count = 0; count < kMostMessagesPerAnswer; ++count) {
      RefuseIncomingCalls();
      const PeerMessage message = peer.Receive({}, 2s);
      if (!message || message.Status() >= 200) return message;
    }
    return {};
  }

  PeerMessage Answer(const TortureRequest& request) {
    const std::string text = AsSent(request.text, peer.HostPort());
    if (!ComesOverTcp(request.text)) {
      peer.SendUdp(port, text);
      return AwaitFinalAnswer();
    }
    const int connection = peer.Connect(port);
    if (connection < 0) return {};
    peer.SendTcp(connection, text);
    PeerMessage answer = AwaitFinalAnswer();
    peer.Close(connection);
    return answer;
  }
};

// Status 0 means that no final answer came, which only Unroutable accepts. For Invalid, a 400
// passes even where the table names a more specific code.
bool IsRightAnswer(const TortureRequest& request, int status) {
  switch (request.answer) {
    case TortureAnswer::Valid: return status >= 200 && status != 400 && status != 500;
    case TortureAnswer::Invalid: return status == 400 || status == request.code;
    case TortureAnswer::Either: return status >= 200 && status != 500;
    case TortureAnswer::Unroutable: return status == 0;
  }
  return false;
}

TEST_F(Torture, EachRequestGetsTheAnswerOfAnEndpoint) {
  for (const TortureRequest& request : TortureRequests()) {
    const PeerMessage answer = Answer(request);
    EXPECT_TRUE(IsRightAnswer(request, answer.Status()))
        << request.name << " got " << (answer ? answer.text : "nothing");
    // Many of the texts share a branch such as z9hG4bKkdjuw. A transaction that was still alive
    // could take the next request for a retransmission, so time moves on and leftovers are dropped
    // between requests.
    clock.Advance(64s);
    peer.Forget();
    events.clear();
  }
}

}  // namespace

// More requests at once on one connection than the library can take on: each still gets its answer.
#include <map>

#include "support/automatic_host.h"
#include "support/library.h"

namespace {

using namespace std::chrono_literals;

constexpr char kSdp[] =
    "v=0\r\no=bob 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 50000 RTP/AVP 8 0\r\n"
    "a=rtpmap:8 PCMA/8000\r\na=rtpmap:0 PCMU/8000\r\n";

class Bursts : public LibraryTest {
 protected:
  std::string Invite(int count) const {
    const std::string target = "sip:service@127.0.0.1:" + std::to_string(port);
    const std::string id = "burst-" + std::to_string(count);
    return SipText("INVITE " + target + " SIP/2.0",
                   {"Via: SIP/2.0/TCP " + peer.HostPort() + ";branch=z9hG4bK-" + id, "Max-Forwards: 70",
                    "From: <sip:bob@127.0.0.1>;tag=" + id, "To: <" + target + ">", "Call-ID: " + id, "CSeq: 1 INVITE",
                    "Contact: <sip:bob@" + peer.HostPort() + ";transport=tcp>", "Content-Type: application/sdp"},
                   kSdp);
  }

  AutomaticHost local{*this};
};

// Those that are taken on get 100 and their final answer; the rest are turned away at once, as busy or with a time to
// retry: none is left unanswered because the answers came faster than they could be sent.
TEST_F(Bursts, EveryInviteWrittenAtOnceOnOneConnectionIsAnswered) {
  ASSERT_EQ(Start(), SIP_E_OK);
  constexpr int kInvites = 300;
  std::string burst;
  for (int count = 0; count < kInvites; ++count) burst += Invite(count);
  const int connection = peer.Connect(port);
  peer.SendTcp(connection, burst);

  std::map<std::string, PeerMessage> finals;
  std::map<std::string, int> trying;
  // No answer waits for a timer, so the clock stands still.
  while (finals.size() < kInvites) {
    const PeerMessage answer = peer.Receive({}, 5s);
    if (!answer) break;
    const std::string id = answer.Header("Call-ID");
    if (answer.Status() == 100) ++trying[id];
    if (answer.Status() >= 200) finals.emplace(id, answer);
  }
  ASSERT_EQ(finals.size(), size_t{kInvites});
  size_t taken = 0;
  for (const auto& [id, answer] : finals) {
    SCOPED_TRACE(id + " got " + answer.StartLine());
    const int status = answer.Status();
    EXPECT_TRUE(status == 200 || status == 486 || status == 503);
    EXPECT_TRUE(status != 503 || !answer.Header("Retry-After").empty());
    if (status != 200) continue;
    ++taken;
    EXPECT_EQ(trying[id], 1);
  }
  EXPECT_GT(taken, 0U);
  EXPECT_EQ(local.calls.size(), taken);
}

}  // namespace

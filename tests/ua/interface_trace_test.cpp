// The records that the user agent gives a host's own interface-trace hook.
#include "base/hooks.h"
#include "platform/util/number.h"
#include "ua/api/incoming/arrival.h"
#include "ua/session_fixture.h"

namespace {

using testing::ElementsAre;
using ua::LowerEvent;
using State = ua::ssm::State;
using Method = SipMethodType;

constexpr uint32_t kSessionMachine = 1;  // The first word of a state change: which machine changed.

// The recorder and the expectations build their strings with the same helpers, so the order and
// content of the records are compared, not their wording.
std::string Lower(LowerEvent event, std::optional<Method> method = {}) {
  return "event " + std::to_string(Number(event)) + (method ? " of " + std::to_string(Number(*method)) : "");
}
std::string Entered(State state) { return "session " + std::to_string(Number(state)); }

std::vector<std::string> traced;

// A record is read only once its kind and length fit. One that does not fit is still noted by its
// kind, so that an unexpected record fails the comparison and does not slip by.
void RecordUserAgent(SipComponent component, uint32_t context, SipTraceKind kind, const void* record, uint32_t length) {
  if (component != SipComponent::UserAgent || context != kUa) return;
  if (kind == SipTraceKind::InterfaceCall && length == sizeof(ua::LowerEventRecord)) {
    const auto& event = *static_cast<const ua::LowerEventRecord*>(record);
    const SipMsg* msg = event.pstSipMsg;
    // Some events come without a message, such as Encoded2xx here, and are noted without a method.
    traced.push_back(msg != nullptr ? Lower(event.enEvent, msg->MethodType()) : Lower(event.enEvent));
  } else if (const auto* words = static_cast<const uint32_t*>(record);
             kind == SipTraceKind::StateChange && length == 3 * sizeof(uint32_t) && words[0] == kSessionMachine) {
    traced.push_back(Entered(State{words[1]}));
  } else {
    traced.push_back("kind " + std::to_string(Number(kind)));
  }
}

using InterfaceTrace = SessionTest;

// The hook that bring-up registers keeps none of these, so they are made only for somebody else's.
TEST_F(InterfaceTrace, AHostsHookGetsEveryRecordOfACall) {
  traced.clear();
  // The hook is global. The earlier one is kept and put back before the comparison, so that later
  // tests do not go on recording.
  const SipLmIntfTraceFn earlier = gSipLmHooks.pfnIntfTrace;
  SipLmRegIntfTraceFn(RecordUserAgent);
  const Call call = AnswerPeer();
  PeerSendsInDialog(call.last, "BYE", 2);
  const Indication bye = Await(Slot::ReleaseSsnInd);
  EXPECT_EQ(SipUaReleaseSsnRsp(kUa, call.spConId, kOurId, bye.txnId, Response(200)), kOk);
  EXPECT_TRUE(peer.Receive("200 BYE"));
  SipLmRegIntfTraceFn(earlier);
  // The order matters: the session already waits for the peer's ACK when the 2xx is encoded, and
  // it becomes idle only after the BYE has been answered.
  EXPECT_THAT(traced,
              ElementsAre(Lower(LowerEvent::Request, Method::Invite), Entered(State::InviteRecvd),
                          Entered(State::PeerAckWaiting), Lower(LowerEvent::Encoded2xx),
                          Lower(LowerEvent::Ack, Method::Ack), Entered(State::Connected),
                          Lower(LowerEvent::Request, Method::Bye), Entered(State::ByeRecvd), Entered(State::Idle)));
}

}  // namespace

// The user agent over the real stack. The library is started as a host starts it; then a recorder takes the
// application layer's place, and the test plays both the application and the peer:
//
//   ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To(), Contact()})), kOk);
//   peer.Respond(peer.Receive("INVITE"), "200 OK", {PeerContact()});
//   const Indication answered = Await(Slot::ConnectInd);
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/library.h"
#include "ua/api/connections.h"
#include "ua/api/out_of_dialog.h"
#include "ua/api/result.h"
#include "ua/api/sessions.h"
#include "ua/api/subscriptions.h"
#include "ua/core/interfaces.h"

constexpr uint16_t kUa = 0;
constexpr SipSuConId kOurId{7};

// The members of SipUaHiFns.
enum class Slot {
  SetupSsnInd,
  SetupRefInd = 2,
  AsdUpdateInd,
  SetupRefCfm,
  CloneSsnInd,
  AlertingInd,
  ConnectInd,
  ConnectAckInd,
  ModifySsnInd,
  ModifySsnCfm,
  ModifySsnAlertingInd,
  ModifySsnCancelInd,
  ModifySsnAckInd,
  ReleaseSsnInd,
  ReleaseSsnCfm,
  RelComSsnInd,
  SetupSubInd,
  SetupSubCfm,
  NotifySubInd,
  NotifySubCfm,
  CloneSubInd,
  RefreshSubInd,
  RefreshSubCfm,
  RelComSubInd,
  SrvTxnTimeout,
  SsnRefreshInviteInd,
  SsnRefreshUpdateInd,
  SsnIntercheckInd,
  SubIntercheckInd,
  DimCfm,
  DimInd,
  SsnRequestCfm,
  SsnRequestInd,
  SubRequestCfm,
  SubRequestInd,
  ByeSentInd,
  UnmatchedRspInd,
  DimReqSentInd,
};

// One call into the application. What its slot does not pass is None.
struct Indication {
  explicit operator bool() const { return slot.has_value(); }

  std::optional<Slot> slot;
  SipSpConId spConId = SipSpConId::None;
  SipSuConId suConId = SipSuConId::None;
  uint32_t txnId = kSipNullU32;
  PeerMessage msg;                              // Encoded anew; empty when there was none.
  SipSpConId sourceSpConId = SipSpConId::None;  // Of a clone.
  uint32_t cause = 0;
  SipUaConnIds related;
  SipUaConnIds replaced;
};

// An application message, written as text.
class AppMsg {
 public:
  // A request.
  AppMsg();
  explicit AppMsg(int32_t status);

  // "Name: value"; a name that the stack does not know makes an extension-header element.
  AppMsg& Header(std::string_view line);
  AppMsg& Headers(const HeaderLines& lines);
  AppMsg& Uri(std::string_view requestUri);
  AppMsg& Body(std::string_view text);
  AppMsg& Element(const SipAppIe& element);

  // A copy that lives as long as the message, for an element to point to.
  template <typename T>
  T* Keep(const T& value) {
    return &(*SipMmNew<T>(msg_->pstMemcp) = value);
  }
  SipString KeepText(std::string_view text);

  SipAppMsg& operator*() const { return *msg_; }
  operator const SipAppMsg&() const { return *msg_; }

 private:
  SipAppMsgPtr msg_;
};

// Checks at the end that every pool is back at its starting count, so a test ends what it starts.
class UaTest : public LibraryTest {
 protected:
  // Starts the library; change `config` in a constructor. `gSipUaHiFns` and `gSipUaHookFns` may be changed afterwards.
  // Every slot records, but for those that the application leaves empty and that change what the stack does:
  // SetupSubInd, CloneSubInd, RefreshSubInd, the two intercheck slots, ByeSentInd, UnmatchedRspInd and DimReqSentInd.
  void SetUp() override;
  void TearDown() override;

  // The application's side.

  // Has one of those slots record too.
  static void Record(Slot slot);
  // Runs inside each indication of the slot, after it has been recorded.
  void On(Slot slot, std::function<void(const Indication&)> handler);
  // Waits for the oldest indication of the slot that was not given out before. A failure, and empty, when none came.
  Indication Await(Slot slot);
  // All so far, given out or not.
  std::vector<Indication> Indications(Slot slot);

  // Both carry the call record of a line that is not registered, on `transport`.
  AppMsg Request(const HeaderLines& headers = {}, std::string_view body = {}) const;
  AppMsg Response(int32_t status, const HeaderLines& headers = {}, std::string_view body = {}) const;
  SipTransportType transport = SipTransportType::Udp;

  std::string OurUri() const;   // sip:alice@ the library.
  std::string PeerUri() const;  // sip:bob@ the peer.
  // The header lines of our requests.
  std::string From() const { return "From: <" + OurUri() + ">"; }
  std::string To() const { return "To: <" + PeerUri() + ">"; }
  std::string Contact() const { return "Contact: <" + OurUri() + ">"; }

  // The peer's side.

  std::string PeerContact() const { return "Contact: <" + PeerUri() + ">"; }
  // Sends a request over UDP with a new branch, and returns it. It has a new Call-ID, the From tag "peer", no To tag,
  // CSeq 1 and no Contact; a line of `headers` takes the place of the one with its name.
  PeerMessage PeerSends(std::string_view method, const HeaderLines& headers = {}, std::string_view body = {});
  // The same in the dialog of `last`, which is a request or response that the library sent.
  PeerMessage PeerSendsInDialog(const PeerMessage& last, std::string_view method, uint32_t sequence,
                                const HeaderLines& headers = {}, std::string_view body = {});
  // Waits for the oldest `what` that answers the peer's `request`, passing over those of other calls: the 200s that
  // the library repeated for an earlier call may still be unread.
  PeerMessage ReceiveAnswer(const PeerMessage& request, std::string_view what);
  // The CANCEL of the peer's INVITE, or the ACK of `refusal`.
  void PeerCancels(const PeerMessage& invite);
  void PeerAcksRefusal(const PeerMessage& invite, const PeerMessage& refusal);
  // Returns when the library has dealt with all that the peer sent over UDP before, and the peer has read the answers.
  void Sync();

  // Whole calls, under the application id kOurId.

  struct Call {
    SipSpConId spConId;
    PeerMessage invite;
    PeerMessage last;  // For PeerSendsInDialog: our ACK or our 200.
  };
  Call CallPeer(const HeaderLines& inviteHeaders = {}, const HeaderLines& answerHeaders = {});
  Call AnswerPeer(const HeaderLines& inviteHeaders = {}, const HeaderLines& answerHeaders = {});
  // Our BYE and its 200.
  void HangUp(SipSpConId spConId, SipSuConId suConId = kOurId);

  // How many blocks are in use, by pool; pools that are all free are left out.
  static std::map<std::string, uint32_t> UsedBlocks();

 private:
  void AddCallRecord(AppMsg& msg) const;

  uint32_t requestsFromPeer_ = 0;
};

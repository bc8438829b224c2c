// Steps and checks that the tests of INVITE sessions share.
#pragma once

#include "base/soft_config.h"
#include "ua/core/connections.h"
#include "ua/session/control_block.h"
#include "ua/ua_fixture.h"

inline const std::string kAllowsUpdate = "Allow: INVITE, ACK, BYE, CANCEL, UPDATE";

// Matchers for a message.
MATCHER_P(HasWarning, text, "") { return testing::Value(arg.Header("Warning"), testing::HasSubstr(text)); }
MATCHER_P(HasReason, text, "") { return testing::Value(arg.Header("Reason"), testing::HasSubstr(text)); }

class SessionTest : public UaTest {
 protected:
  using State = ua::ssm::State;
  static constexpr uint32_t kOurTxn = 41;

  ~SessionTest() override {
    for (const auto& [id, value] : changed_) {
      SipSoftConfigRestoreDefault(id);  // Some can be set only once.
      if (SipSoftConfigValue(id) != value) SipLmSetSoftConfigPara(id, value);
    }
  }

  // For this test only.
  void SetSoftConfig(SipSoftConfig id, uint32_t value) {
    changed_.emplace(id, SipSoftConfigValue(id));
    SipSoftConfigRestoreDefault(id);
    ASSERT_EQ(SipLmSetSoftConfigPara(id, value), kOk);
  }

  // Idle for a session that has gone.
  static State StateOf(SipSpConId id) {
    const SipUaObj& ua = *SipUaFindObj(kUa);
    const SipUaSpConnRec* record = SipUaFindSpConnRec(ua, id);
    return record != nullptr ? SipUaSsmFindSession(ua, record->ulCbObjIdx)->enState : State::Idle;
  }

  // Our INVITE, not yet answered.
  Call Dial() {
    EXPECT_EQ(SipUaSetupSsnReq(kUa, kOurId, kOurTxn, Request({From(), To(), Contact()})), kOk);
    const PeerMessage invite = peer.Receive("INVITE");
    return {Await(Slot::AsdUpdateInd).spConId, invite, invite};
  }

  Call DialUntilRinging(std::string_view toTag = "peer") {
    const Call call = Dial();
    peer.Respond(call.invite, "180 Ringing", {PeerContact()}, {}, toTag);
    Await(Slot::AlertingInd);
    return call;
  }

  struct Offer : Call {
    uint32_t txnId;
  };

  // The peer's INVITE, indicated; then with our 180; then with our 200 instead.
  Offer BeCalled() {
    const PeerMessage invite = PeerSends("INVITE", {PeerContact()});
    const Indication offered = Await(Slot::SetupSsnInd);
    return {{offered.spConId, invite, {}}, offered.txnId};
  }

  Offer Ring() {
    Offer call = BeCalled();
    EXPECT_EQ(SipUaAlertingReq(kUa, call.spConId, kOurId, call.txnId, Response(180, {Contact()})), kOk);
    call.last = peer.Receive("180");
    return call;
  }

  Offer AnswerWithoutAck() {
    Offer call = BeCalled();
    EXPECT_EQ(SipUaConnectReq(kUa, call.spConId, kOurId, call.txnId, Response(200, {Contact()})), kOk);
    call.last = ReceiveAnswer(call.invite, "200 INVITE");
    Settle();
    return call;
  }

  PeerMessage ReInvite(const Call& call) {
    EXPECT_EQ(SipUaModifySsnReq(kUa, call.spConId, kOurId, kOurTxn, Request({Contact()})), kOk);
    return peer.Receive("INVITE");
  }

  PeerMessage PeerReInvites(const Call& call, uint32_t sequence) {
    return PeerSendsInDialog(call.last, "INVITE", sequence, {PeerContact()});
  }

  // Expects a BYE that the stack sent by itself, and sees it through to the confirmation.
  void ExpectStackBye(const std::string& reason) {
    const PeerMessage bye = peer.Receive("BYE");
    EXPECT_THAT(bye, HasReason(reason));
    peer.Respond(bye, "200 OK");
    EXPECT_EQ(Await(Slot::ReleaseSsnCfm).msg.Status(), 200);
    EXPECT_THAT(Indications(Slot::RelComSsnInd), testing::IsEmpty());
  }

 private:
  std::map<SipSoftConfig, uint32_t> changed_;
};

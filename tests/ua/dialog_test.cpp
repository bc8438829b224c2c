#include <gmock/gmock.h>

#include "base/soft_config.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/chains.h"
#include "ua/ua_fixture.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

class Dialog : public UaTest {
 protected:
  std::string Router(std::string_view user, std::string_view parameters) const {
    return "<sip:" + std::string(user) + "@" + peer.HostPort() + std::string(parameters) + ">";
  }
  static SipUaDlgCb& DialogOf(const Call& call) {
    return *SipUaDlmFirstOfCallId(SIP_UA_OBJ_LIST[kUa], call.invite.Header("Call-ID"));
  }
  static std::vector<uint8_t> Pack(uint32_t index) {
    std::vector<uint8_t> record(2048);
    uint32_t length = 0;
    EXPECT_EQ(SipUaDlmPackData(kUa, index, record, length), kOk);
    record.resize(length);
    return record;
  }
};

TEST_F(Dialog, TheCallerFollowsTheRecordRouteBackwards) {
  const Call call = CallPeer({}, {"Record-Route: " + Router("a", ";lr") + "," + Router("b", ";lr")});
  EXPECT_EQ(call.last.RequestUri(), PeerUri());
  EXPECT_EQ(call.last.Header("Route"), Router("b", ";lr") + "," + Router("a", ";lr"));
  HangUp(call.spConId);
}

TEST_F(Dialog, AStrictRouterBecomesTheRequestUri) {
  const Call call = CallPeer({}, {"Record-Route: " + Router("b", ";lr") + "," + Router("a", "")});
  EXPECT_EQ("<" + call.last.RequestUri() + ">", Router("a", ""));
  EXPECT_EQ(call.last.Header("Route"), Router("b", ";lr") + ",<" + PeerUri() + ">");
  HangUp(call.spConId);
}

TEST_F(Dialog, ARequestWithoutADialogIsRefused) {
  PeerSends("BYE", {"To: <" + OurUri() + ">;tag=gone"});
  EXPECT_THAT(peer.Receive("481 BYE").Header("Warning"),
              EndsWith("Mid dialog request received for which stack does not have dialog\""));
}

TEST_F(Dialog, ARepeatedCSeqIsRefused) {
  ASSERT_EQ(SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_STRICT_CHECK_CSEQ, 1), kOk);
  const Call call = AnswerPeer();
  PeerSendsInDialog(call.last, "OPTIONS", call.invite.Sequence());
  EXPECT_THAT(peer.Receive("500 OPTIONS").Header("Warning"), HasSubstr("Sequence number in CSeq is invalid"));
  HangUp(call.spConId);
}

TEST_F(Dialog, ARefusalEndsEveryFork) {
  ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To(), Contact()})), kOk);
  const PeerMessage invite = peer.Receive("INVITE");
  peer.Respond(invite, "180 Ringing", {PeerContact()}, {}, "one");
  peer.Respond(invite, "180 Ringing", {PeerContact()}, {}, "two");
  peer.Respond(invite, "486 Busy Here", {}, {}, "one");
  const SipSpConId first = Await(Slot::RelComSsnInd).spConId;
  EXPECT_NE(Await(Slot::RelComSsnInd).spConId, first);
  EXPECT_EQ(SipUaDlmFirstOfCallId(SIP_UA_OBJ_LIST[kUa], invite.Header("Call-ID")), nullptr);
}

TEST_F(Dialog, ALiteralAddressIsNotRetried) {
  ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To(), Contact()})), kOk);
  peer.Respond(peer.Receive("INVITE"), "503 Service Unavailable");
  EXPECT_EQ(Await(Slot::RelComSsnInd).msg.Status(), 503);
  Sync();
  EXPECT_EQ(peer.Received("INVITE").size(), 1U);
}

TEST_F(Dialog, CarriesOnAfterARestore) {
  const Call call = CallPeer({}, {"Record-Route: " + Router("a", ";lr")});
  const uint32_t index = DialogOf(call).ulDlgCBIndex;
  const std::vector<uint8_t> full = Pack(index);
  SipUaDlmUpdateBackupMask(DialogOf(call), ua::BackupState::Changed, ua::BackupChange::LocalCSeq);
  EXPECT_EQ(Pack(index).size(), 4U + 5 + 81 + 1);

  for (size_t length = 4; length < full.size(); ++length) {
    ASSERT_EQ(SipUaDlmUnPackData(kUa, index, std::span(full).first(length)), kFailed) << length;
  }
  EXPECT_THAT(Pack(index), ElementsAre(1, 0, 0, 0, 255));

  ASSERT_EQ(SipUaDlmUnPackData(kUa, index, full), kOk);
  ASSERT_EQ(SipUaDlmUnPackData(kUa, index + 1, full), kOk);  // One that no session knows.
  for (const uint32_t mode : {kSipUaBackupRebuildPools, kSipUaBackupCheckUsers}) {
    ASSERT_EQ(SipUaDlmBackupCheck(SipBackupModule::Dialog, kUa, mode), kOk);
  }
  EXPECT_EQ(SipUaDlmGetNumOfAllocDlgCb(kUa), 1);
  EXPECT_EQ(DialogOf(call).ulDlgCBIndex, index);
  HangUp(call.spConId);
  const PeerMessage bye = peer.Received("BYE").at(0);
  EXPECT_EQ(bye.Header("Route"), Router("a", ";lr"));
  EXPECT_EQ(bye.Sequence(), call.invite.Sequence() + 1);
}

}  // namespace

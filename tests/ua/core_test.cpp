#include <gmock/gmock.h>

#include "support/stack_base.h"
#include "ua/core/app_message.h"
#include "ua/ua_fixture.h"

namespace {

using AppMessage = StackBaseTest;
using UaOptions = UaTest;

TEST_F(AppMessage, RefusesTheElementThatDoesNotFit) {
  SipAppMsgPtr msg;
  ASSERT_NE(SipApiCreateSipAppReqMsg1(28, SipMethodType::Invite, msg.out()), nullptr);
  EXPECT_EQ(SipApiAddIeToSipAppMsg(*msg, {.enIeId = SipIeId::UndecodedHdr}), kFailed);
  EXPECT_EQ(SipApiAddIeToSipAppMsg(*msg, {.enIeId = SipIeId::Rport}), kOk);
  EXPECT_EQ(SipApiAddIeToSipAppMsg(*msg, {.enIeId = SipIeId::Rport}), kFailed);
  EXPECT_EQ(SipApiDelIeFromSipAppMsg(msg.get(), SipIeId::MsgType), kOk);
  ASSERT_EQ(msg->Elements().size(), 1U);
  EXPECT_EQ(SipApiGetNextIeFromSipAppMsg(msg.get(), msg->pstElements), nullptr);
}

TEST_F(AppMessage, ACopyOutlivesItsSource) {
  SipAppMsgPtr copy;
  {
    AppMsg source;
    source.Header("Subject: lunch").Header("X-Own: 1").Uri("sip:bob@example.com").Body("first").Body("second");
    source.Element({.enIeId = SipIeId::BaseMsg});
    ASSERT_EQ(SipApiCopySipAppMsg(&*source, copy.out()), kOk);
  }
  EXPECT_EQ(SipApiFindIe(*copy, SipApiIeOfHdr(SipHdrId::Subject))->As<SipTextValue>()->strText.View(), "lunch");
  EXPECT_EQ(SipApiFindIe(*copy, SipIeId::ExtHdrs)->stExtHdrs.Items()[0]->strHdrName.View(), "X-Own");
  EXPECT_EQ(SipApiFindIe(*copy, SipIeId::RequestUri)->As<SipAddrSpec>()->AsSipUri()->stUserInfo.strUser.View(), "bob");
  EXPECT_EQ(SipSbGetPageText(*SipApiFindIe(*copy, SipIeId::Body)->As<SipStringBuffer>(), 0), "second");
  EXPECT_EQ(SipApiFindIe(*copy, SipIeId::BaseMsg), nullptr);
}

TEST_F(AppMessage, AValueWithAHoleIsNotValid) {
  SipMethod invite{SipMethodType::Invite};
  SipMethod* items[] = {&invite, nullptr};
  SipMethodList whole{1, items};
  SipMethodList holed{2, items};
  SipPriority unnamed{SipPriorityType::Other};
  EXPECT_EQ(SipApiAppIeValidity({.enIeId = SipApiIeOfHdr(SipHdrId::Allow), .pValue = &whole}), kOk);
  EXPECT_EQ(SipApiAppIeValidity({.enIeId = SipApiIeOfHdr(SipHdrId::Allow), .pValue = &holed}), kSipBadArgument);
  EXPECT_EQ(SipApiAppIeValidity({.enIeId = SipApiIeOfHdr(SipHdrId::Priority), .pValue = &unnamed}), kSipBadArgument);
}

TEST_F(UaOptions, TheHostChangesAllowAndUserAgentWhileRunning) {
  const SipSgnInfo features{SIP_D_ALLOW_INFO};
  ASSERT_EQ(SIP_ReconfigAllowCfg(&features), kOk);
  ASSERT_EQ(SIP_SetUserAgent("Desk/2"), kOk);
  EXPECT_EQ(SIP_SetUserAgent(""), kFailed);
  const Call call = CallPeer();
  EXPECT_EQ(call.invite.Header("Allow"), "INFO,PUBLISH,CANCEL,BYE,OPTIONS,ACK,INVITE");
  EXPECT_EQ(call.invite.Header("User-Agent"), "Desk/2");
  HangUp(call.spConId);
}

TEST_F(UaOptions, AFailedChangeKeepsTheOldValues) {
  SipUaCxtOptCfg options;
  ASSERT_EQ(SipUaCxtGetOptConfig(kUa, options), kOk);
  options.ulMaxForwards = 0;
  options.ulMinSE = 89999;
  {
    const AllocationLimit limit(20);
    EXPECT_NE(SipUaCxtOptConfig(kUa, &options), kOk);
  }
  EXPECT_EQ(SIP_UA_OBJ_LIST[kUa].pstAllowCfg, options.pstAllowCfg);
  ASSERT_EQ(SipUaCxtOptConfig(kUa, &options), kOk);
  EXPECT_EQ(SIP_UA_OBJ_LIST[kUa].ulMaxForwards, 0U);
  EXPECT_EQ(SIP_UA_OBJ_LIST[kUa].ulMinSE, 90000U);
}

}  // namespace

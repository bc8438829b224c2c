/*
 * Exercises three parts of the user agent from below the session level: the application's
 * messages, the options of a context, and the queries, hooks and console commands that look into a
 * running one. The message tests need only the plain stack. The others set up a call with the
 * peer, compare what the stack reports with what was sent, and end the call, so that its blocks
 * are freed again. The hooks and the gathered console text are global, so tests share them: the
 * console test restores its hook and empties the text after each command.
 */
#include <gmock/gmock.h>

#include <cstdarg>

#include "base/hooks.h"
#include "platform/util/scope_guard.h"
#include "support/stack_base.h"
#include "ua/core/app_message.h"
#include "ua/core/console.h"
#include "ua/core/queries.h"
#include "ua/ua_fixture.h"

namespace {

using AppMessage = StackBaseTest;
using UaOptions = UaTest;
using UaInspection = UaTest;

TEST_F(AppMessage, RefusesTheElementThatDoesNotFit) {
  SipAppMsgPtr msg;
  // A message created with 28 has room for an Rport element but not for an UndecodedHdr, nor for a
  // second Rport.
  ASSERT_NE(SipApiCreateSipAppReqMsg1(28, SipMethodType::Invite, msg.out()), nullptr);
  EXPECT_EQ(SipApiAddIeToSipAppMsg(*msg, {.enIeId = SipIeId::UndecodedHdr}), kFailed);
  // Succeeds right after a refusal, so an element that does not fit leaves the message usable.
  EXPECT_EQ(SipApiAddIeToSipAppMsg(*msg, {.enIeId = SipIeId::Rport}), kOk);
  EXPECT_EQ(SipApiAddIeToSipAppMsg(*msg, {.enIeId = SipIeId::Rport}), kFailed);
  // The message began with a MsgType element. With that one deleted only Rport is left, and
  // nothing follows it.
  EXPECT_EQ(SipApiDelIeFromSipAppMsg(msg.get(), SipIeId::MsgType), kOk);
  ASSERT_EQ(msg->Elements().size(), 1U);
  EXPECT_EQ(SipApiGetNextIeFromSipAppMsg(msg.get(), msg->pstElements), nullptr);
}

TEST_F(AppMessage, ACopyOutlivesItsSource) {
  SipAppMsgPtr copy;
  {
    // The inner scope destroys the source before anything is checked, so a copy that still pointed
    // into it would not pass.
    AppMsg source;
    source.Header("Subject: lunch").Header("X-Own: 1").Uri("sip:bob@example.com").Body("first").Body("second");
    // A base message element without a value is not carried over to the copy.
    source.Element({.enIeId = SipIeId::BaseMsg});
    ASSERT_EQ(SipApiCopySipAppMsg(&*source, copy.out()), kOk);
  }
  EXPECT_EQ(SipApiFindIe(*copy, SipApiIeOfHdr(SipHdrId::Subject))->As<SipTextValue>()->strText.View(), "lunch");
  EXPECT_EQ(SipApiFindIe(*copy, SipIeId::ExtHdrs)->stExtHdrs.Items()[0]->strHdrName.View(), "X-Own");
  EXPECT_EQ(SipApiFindIe(*copy, SipIeId::RequestUri)->As<SipAddrSpec>()->AsSipUri()->stUserInfo.strUser.View(), "bob");
  // Of the two bodies, the later one is found.
  EXPECT_EQ(SipSbGetPageText(*SipApiFindIe(*copy, SipIeId::Body)->As<SipStringBuffer>(), 0), "second");
  EXPECT_EQ(SipApiFindIe(*copy, SipIeId::BaseMsg), nullptr);
}

TEST_F(AppMessage, AValueWithAHoleIsNotValid) {
  SipMethod invite{SipMethodType::Invite};
  // Both lists share this array. The one of length 1 ends before the null item, and the one of
  // length 2 includes it and is therefore not valid.
  SipMethod* items[] = {&invite, nullptr};
  SipMethodList whole{1, items};
  SipMethodList holed{2, items};
  // The type Other needs a name to go with it, and none is given.
  SipPriority unnamed{SipPriorityType::Other};
  EXPECT_EQ(SipApiAppIeValidity({.enIeId = SipApiIeOfHdr(SipHdrId::Allow), .pValue = &whole}), kOk);
  EXPECT_EQ(SipApiAppIeValidity({.enIeId = SipApiIeOfHdr(SipHdrId::Allow), .pValue = &holed}), kSipBadArgument);
  EXPECT_EQ(SipApiAppIeValidity({.enIeId = SipApiIeOfHdr(SipHdrId::Priority), .pValue = &unnamed}), kSipBadArgument);
}

TEST_F(UaOptions, TheHostChangesAllowAndUserAgentWhileRunning) {
  const SipSgnInfo features{SIP_D_ALLOW_INFO};
  ASSERT_EQ(SIP_ReconfigAllowCfg(&features), kOk);
  ASSERT_EQ(SIP_SetUserAgent("Desk/2"), kOk);
  // An empty name is refused and "Desk/2" stays in force, as the INVITE shows.
  EXPECT_EQ(SIP_SetUserAgent(""), kFailed);
  const Call call = CallPeer();
  // INFO is the only method switched on here; the other six are listed without being asked for.
  EXPECT_EQ(call.invite.Header("Allow"), "INFO,PUBLISH,CANCEL,BYE,OPTIONS,ACK,INVITE");
  EXPECT_EQ(call.invite.Header("User-Agent"), "Desk/2");
  HangUp(call.spConId);
}

TEST_F(UaOptions, AFailedChangeKeepsTheOldValues) {
  SipUaCxtOptCfg options;
  ASSERT_EQ(SipUaCxtGetOptConfig(kUa, options), kOk);
  options.ulMaxForwards = 0;
  // One below 90000. It is stored as 90000, while a Max-Forwards of 0 is taken as it stands.
  options.ulMinSE = 89999;
  {
    // Makes allocation fail part of the way through the change. The scope ends the limit, so that
    // the same options can be applied in full afterwards.
    const AllocationLimit limit(20);
    EXPECT_NE(SipUaCxtOptConfig(kUa, &options), kOk);
  }
  // `options` still holds the pointer read before the attempt, so equality means that the context
  // kept its old list.
  EXPECT_EQ(SIP_UA_OBJ_LIST[kUa].pstAllowCfg, options.pstAllowCfg);
  ASSERT_EQ(SipUaCxtOptConfig(kUa, &options), kOk);
  EXPECT_EQ(SIP_UA_OBJ_LIST[kUa].ulMaxForwards, 0U);
  EXPECT_EQ(SIP_UA_OBJ_LIST[kUa].ulMinSE, 90000U);
}

TEST_F(UaInspection, ADialogGivesItsTagsAsInTheInvite) {
  // Covers both directions, since whose tag stands in From depends on who called.
  for (const bool weCall : {true, false}) {
    const Call call = weCall ? CallPeer() : AnswerPeer();
    SipString callId{}, fromTag{}, toTag{};
    // Starts as the opposite of the expected value, so the query has to write it.
    bool early = true;
    ASSERT_EQ(SipUaGetDialogInfoByConId(kUa, SipSpConId::None, kOurId, callId, fromTag, toTag, early), kOk);
    EXPECT_EQ(callId.View(), call.last.Header("Call-ID"));
    EXPECT_EQ(fromTag.View(), ParameterOf(call.last.Header("From"), "tag"));
    EXPECT_EQ(toTag.View(), ParameterOf(call.last.Header("To"), "tag"));
    EXPECT_FALSE(early);
    HangUp(call.spConId);
    EXPECT_NE(SipUaGetDialogInfoByConId(kUa, call.spConId, kOurId, callId, fromTag, toTag, early), kOk);
  }
}

TEST_F(UaInspection, TheHooksFollowEachBlockAndState) {
  using enum SipUaAppDlgState;
  // Static because the hooks are plain function pointers: the lambdas may not capture anything,
  // but they can reach static variables.
  static std::vector<SipUaAppDlgState> states;
  static std::map<SipUaCbKind, int> live;
  states.clear();
  gSipUaHookFns.pfnSipUaDlgStateInd = [](uint16_t, SipSpConId, SipSuConId, SipUaAppDlgState, SipUaAppDlgState to) {
    states.push_back(to);
  };
  // Adds 1 for a block allocated and takes 1 away for one freed, by kind. After the call all three
  // kinds must have been seen and must be back at 0.
  gSipUaHookFns.pfnSipUaCbAllocFreeInd = [](uint16_t, SipUaCbKind kind, uint32_t, bool freed,
                                            const SipUaSsnCreationInfo*,
                                            SipUaCbUserData&) { live[kind] += freed ? -1 : 1; };
  HangUp(CallPeer().spConId);
  // Exactly two changes are reported; hanging up adds no third.
  EXPECT_THAT(states, testing::ElementsAre(Trying, Confirming));
  EXPECT_THAT(live, testing::AllOf(testing::SizeIs(3), testing::Each(testing::Pair(testing::_, 0))));
}

// Global because Print is called through a plain function pointer and has no other place to put
// its text.
std::string printed;

// Appends each piece, so output that arrives in several calls can be matched as a whole. One piece
// is cut to 255 characters by the buffer.
void Print(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  printed += text;
}

TEST_F(UaInspection, TheConsoleShowsAndReleasesACall) {
  // Puts the former hook back even if an assertion ends the test early. It is saved by value
  // before the next line replaces it.
  const ScopeGuard restore([saved = gSipLmHooks.pfnConsolePrint] { gSipLmHooks.pfnConsolePrint = saved; });
  gSipLmHooks.pfnConsolePrint = Print;
  const Call call = CallPeer();
  // The order of the rows matters, as all of them work on the same call: 67 first shows 1 used and
  // 319 free, which adds up to the 320 of command 54. Then 61 releases the call, and 67 shows 0
  // used. That is also why no HangUp follows.
  const struct {
    uint32_t command;
    uint32_t subject;
    std::string text;
  } kCases[] = {
      {54, 0, "ulDlmNumOfUaDlgCb: 320"},
      {62, 0, " -= SSM CB 0 Infomation =-"},
      {66, 0, "SUM CB 0 is not exist."},
      {67, 0, "used: 1\r\nfree: 319"},
      {68, 5, "state: 5, count: 1"},
      {70, 0, "stCallId: " + call.invite.Header("Call-ID")},
      {77, 800, "CB 800 is not exist."},
      {61, 0, "Release SSM CB 0 successfully."},
      {67, 0, "used: 0"},
  };
  for (const auto& row : kCases) {
    const SipUaDbgParams params{kUa, row.subject};
    SipUaDbgCmdProc(row.command, &params);
    // Takes the text and leaves `printed` empty, so a row cannot match what an earlier command
    // printed.
    EXPECT_THAT(std::exchange(printed, {}), testing::HasSubstr(row.text));
  }
}

}  // namespace

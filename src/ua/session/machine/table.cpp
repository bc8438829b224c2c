#include "ua/session/machine/table.h"

#include <array>

#include "ua/session/log.h"
#include "ua/session/machine/handlers.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kHelpersFileId;
constexpr uint32_t kMainEventCount = Number(MainEvent::CancelRsp_Nw) + 1;

uint32_t SipUaSsm_IgnoreEvent(SipUaSsmData&, Input&) { return kOk; }

template <State Next>
uint32_t MoveTo(SipUaSsmData& session, Input&) {
  SipUaSsmSetState(session, Next);
  return kOk;
}

uint32_t Drop(SipUaSsmData& session, Input&) {
  SipUaSsmDestroySsmDisassociate(session);
  return kOk;
}

using enum State;
using enum MainEvent;

constexpr uint32_t kOwnReInvite = In(ModifyInviteSent, Modify1xxRecvd);
constexpr uint32_t kCancellingReInvite = In(ModifyCancelSent, AwaitingFinalRespToModifyInv);
constexpr uint32_t kPeersReInvite = In(ModifyInviteRecvd, Modify1xxSent);
constexpr uint32_t kEstablished =
    In(Connected, ModifyUserAckWaiting, ModifyPeerAckWaiting) | kOwnReInvite | kCancellingReInvite | kPeersReInvite;
constexpr uint32_t kReleasable =
    In(InviteSent, ProvisionalRecvd, UserAckWaiting, PeerAckWaiting, WaitByeReq) | kEstablished;
constexpr uint32_t kEnding = In(ByeSent, ByeRecvd, WaitByeReq);

struct Transition {
  uint32_t ulStates;
  MainEvent enEvent;
  Handler pfnHandler;
};

constexpr Transition kTransitions[] = {
    // As caller.
    {In(Idle), SetupReq_App, SipUaSsm_Idle_SetupReq_App},
    {In(InviteSent), Provisional_Nw, SipUaSsm_InviteSent_1xxInv_Nw},
    {In(ProvisionalRecvd), Provisional_Nw, SipUaSsm_1xxRecvd_1xxInv_Nw},
    {In(InviteSent, ProvisionalRecvd), Success_Nw, SipUaSsmEarlyDlg2xxInvCommonProcess},
    {In(InviteSent), Failure_Nw, SipUaSsm_InviteSent_3xxInv_Nw},
    {In(ProvisionalRecvd), Failure_Nw, SipUaSsm_1xxRecvd_3xxInv_Nw},
    {In(UserAckWaiting), AckReq_App, SipUaSsm_UserAckWaiting_AckReq_App},
    {In(CancelSent), CancelRsp_Nw, MoveTo<AwaitingFinalRespToInv>},
    {In(CancelSent), Success_Nw, SipUaSsm_CancelSent_2xxInv_Nw},
    {In(CancelSent), Failure_Nw, SipUaSsm_CancelSent_3xxInv_Nw},
    {In(AwaitingFinalRespToInv), Success_Nw, SipUaSsm_AwaitingFinalRespToInv_2xxInv_Nw},
    {In(AwaitingFinalRespToInv), Failure_Nw, SipUaSsm_AwaitingFinalRespToInv_3xxInv_Nw},
    {In(CancelSent, AwaitingFinalRespToInv), Bye_Nw, SipUaSsm_CancelSent_Bye_Nw},

    // As callee.
    {In(Idle), Inv_Nw, SipUaSsm_Idle_Invite_Nw},
    {In(InviteRecvd), AlertingReq_App, SipUaSsm_InviteRecvd_AlertingReq_App},
    {In(ProvisionalSent), AlertingReq_App, SipUaSsm_1xxSent_AlertingReq_App},
    {In(InviteRecvd, ProvisionalSent), ConnectResp_App, SipUaSsm_EarlyDlg_ConnectResp_App},
    {In(InviteRecvd), RelCom_App, SipUaSsm_InviteRecvd_RelCom_App},
    {In(ProvisionalSent), RelCom_App, SipUaSsm_1xxSent_RelCom_App},
    {In(InviteRecvd), Cancel_Nw, SipUaSsm_InviteRecvd_Cancel_Nw},
    {In(ProvisionalSent), Cancel_Nw, SipUaSsm_1xxSent_Cancel_Nw},
    {In(CancelCached), AlertingReq_App, SipUaSsm_CancelCached_Resp_App},
    {In(CancelCached), ConnectResp_App, SipUaSsm_CancelCached_Resp_App},
    {In(CancelCached), RelCom_App, Drop},
    {In(PeerAckWaiting), AckReq_Nw, SipUaSsm_PeerAckWaiting_AckReq_Nw},
    {In(PeerAckWaiting, ModifyPeerAckWaiting), Cancel_Nw, SipUaSsm_Common_PeerAckWaiting_CancelReq_Nw},

    // Our re-INVITE.
    {In(Connected), Inv_App, SipUaSsm_Connected_Inv_App},
    {In(Connected), Success_Nw, SipUaSsm_Connected_2xxInv_Nw},
    {kOwnReInvite, Provisional_Nw, SipUaSsm_ModifyInviteSent_1xxInv_Nw},
    {kOwnReInvite, Success_Nw, SipUaSsm_ModifyInviteSent_2xxInv_Nw},
    {kOwnReInvite | kCancellingReInvite, Failure_Nw, SipUaSsm_ModifyInviteSent_3xxInv_Nw},
    {kOwnReInvite, ModifyCancel_App, SipUaSsm_ModifyInviteSent_ModifyCancel_App},
    {In(ModifyCancelSent), CancelRsp_Nw, MoveTo<AwaitingFinalRespToModifyInv>},
    {kCancellingReInvite, Success_Nw, SipUaSsm_ModifyCancelSent_2xxInv_Nw},
    {In(ModifyUserAckWaiting), ModifyAckReq_App, SipUaSsm_ModifyUserAckWaiting_ModifyAckReq_App},

    // The peer's re-INVITE.
    {In(Connected), Inv_Nw, SipUaSsm_Connected_Inv_Nw},
    {In(ModifyInviteSent), Inv_Nw, SipUaSsm_ModifyInviteSent_Inv_Nw},
    {In(ModifyUserAckWaiting), Inv_Nw, SipUaSsm_ModifyUserAckWaiting_Inv_Nw},
    {In(ModifyInviteRecvd), Inv_Nw, SipUaSsm_ModifyInviteRecvd_Inv_Nw},
    {kPeersReInvite, AlertingReq_App, SipUaSsm_ModifyInviteRecvd_ModifyRsp_App},
    {kPeersReInvite, ModifyProvRsp_App, SipUaSsm_ModifyInviteRecvd_ModifyRsp_App},
    {kPeersReInvite, ModifyFinalRsp_App, SipUaSsm_ModifyInviteRecvd_ModifyRsp_App},
    {kPeersReInvite, Cancel_Nw, SipUaSsmModifyCancelNwCommonProcess},
    {In(ModifyPeerAckWaiting), AckReq_Nw, SipUaSsm_ModifyPeerAckWaiting_Ack_Nw},

    // Release.
    {kReleasable, Release_App, SipUaSsm_Common_Release_App},
    {kReleasable, RelCom_App, SipUaSsm_Common_RelCom_App},
    {In(ProvisionalRecvd, UserAckWaiting, ProvisionalSent, PeerAckWaiting, WaitByeReq) | kEstablished, Bye_Nw,
     SipUaSsm_Common_Bye_Nw},
    {In(ByeCached), AckReq_Nw, SipUaSsm_ByeCached_AckReq_Nw},
    {In(ByeCached), Bye_Nw, SipUaSsm_ByeCached_Bye_Nw},
    {In(ByeSent), Bye_Nw, SipUaSsm_ByeSent_Bye_Nw},
    {In(ByeSent), NwByeRsp, SipUaSsm_ByeSent_NwByeRsp},
    {In(ByeRecvd), RelRsp_App, SipUaSsm_ByeRecvd_RelRsp_App},
    {In(ByeRecvd), RelCom_App, Drop},

    // Repeated and late messages.
    {In(UserAckWaiting, ModifyUserAckWaiting) | kEnding, Success_Nw, SipUaSsm_IgnoreEvent},
    {In(Connected, ModifyUserAckWaiting) | kEnding, CancelRsp_Nw, SipUaSsm_IgnoreEvent},
    {In(Connected) | kEnding, AckReq_Nw, SipUaSsm_IgnoreEvent},
    {kEnding, Failure_Nw, SipUaSsm_IgnoreEvent},
    {In(WaitByeReq), Cancel_Nw, SipUaSsm_IgnoreEvent},
    {In(WaitByeReq), Provisional_Nw, SipUaSsm_IgnoreEvent},
};

constexpr auto SipUaSsmFsmTableInit() {
  std::array<std::array<Handler, kMainEventCount>, kStateCount> table{};
  for (const Transition& row : kTransitions) {
    for (uint32_t state = 0; state < kStateCount; ++state) {
      if (row.ulStates & In(State{state})) table[state][Number(row.enEvent)] = row.pfnHandler;
    }
  }
  return table;
}

constexpr auto SipUaSsmFsmTbl = SipUaSsmFsmTableInit();

}  // namespace

uint32_t SipUaSsmDispatchToMainFsm(SipUaSsmData& session, MainEvent event, Input& input) {
  const uint32_t state = Number(session.enState);
  if (const Handler handler = state < kStateCount ? SipUaSsmFsmTbl[state][Number(event)] : nullptr) {
    return handler(session, input);
  }
  UA_LOG(session, Error, LogId::UnexpectedEvent, "enCurrentState=%u,enSsmEvent=%u,method=%d,statuscode=%d", state,
         Number(event), Number(input.Msg().MethodType()), input.Status());
  return kUnexpectedEvent;
}

// The main state machine of a session: which handler takes which event in which state.
#pragma once

#include "ua/session/input.h"

namespace ua::ssm {

enum class MainEvent : uint32_t {
  SetupReq_App,
  AlertingReq_App,
  ConnectResp_App,
  AckReq_App,
  Inv_App,
  ModifyAckReq_App,
  Release_App,
  RelCom_App,
  ModifyCancel_App,
  ModifyProvRsp_App = 10,
  ModifyFinalRsp_App,
  RelRsp_App,  // The response to the peer's BYE.
  Inv_Nw,
  AckReq_Nw,
  Bye_Nw,
  Cancel_Nw,
  Provisional_Nw,  // These three answer our INVITE or re-INVITE.
  Success_Nw,
  Failure_Nw,
  NwByeRsp,
  CancelRsp_Nw,
};

}  // namespace ua::ssm

// kUnexpectedEvent, with the session untouched, when its state does not take the event.
uint32_t SipUaSsmDispatchToMainFsm(SipUaSsmData& session, ua::ssm::MainEvent event, ua::ssm::Input& input);
